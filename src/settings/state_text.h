// The settings file's text form of a check-box state, both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::settings {

// The floor of the decimal number in text, as a 16-bit signed whole number. Accepts blanks around
// the number, an optional sign, digits and an optional fractional part ("1.9", " -0.5 ", "+2.",
// ".5"). Nothing when text is not such a number or the floor does not fit in 16 bits.
std::optional<std::int16_t> FloorOfNumber(std::string_view text);

// The state as a decimal number with a blank in the sign position: " 1" for 1, "-1" for -1.
std::string StateText(int state);

}  // namespace tolvane::settings
