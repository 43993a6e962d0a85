// Where a window goes so that it stands in the middle of the screen.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvane::ui {

// The offset that centres a window whose outer length differs from the screen's by difference
// (screen minus window, in twips): difference rounded to the nearest whole number (halves to the
// even neighbour), then halved with the remainder dropped. Negative when the window is larger.
// nullopt when the rounded difference is no 32-bit number (the centring step then fails).
std::optional<int32_t> CentreOffset(double difference);

}  // namespace tolvane::ui
