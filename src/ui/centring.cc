// Centring offsets: round to the nearest (halves to even), then halve toward zero.
#include "ui/centring.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace tolvane::ui {

std::optional<int32_t> CentreOffset(double difference) {
  if (!std::isfinite(difference)) return std::nullopt;
  // std::nearbyint follows the rounding mode, which is to-nearest-even unless someone changed it.
  const int saved_mode = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(difference);
  std::fesetround(saved_mode);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded) / 2;  // C++ division truncates toward zero
}

}  // namespace tolvane::ui
