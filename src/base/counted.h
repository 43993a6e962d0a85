// A count told with its noun in the number that fits it: "1 program", "2 programs".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvane::base {

// The count in decimal, a space, and one when count is 1, else many.
inline std::string Counted(uint64_t count, std::string_view one, std::string_view many) {
  std::string out = std::to_string(count);
  out.push_back(' ');
  out.append(count == 1 ? one : many);
  return out;
}

}  // namespace tolvane::base
