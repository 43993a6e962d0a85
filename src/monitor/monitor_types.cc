// Name_List: a list of names that keeps its string slots from one fill to the next.
#include "monitor/monitor_types.h"

#include <algorithm>

namespace tolvane::monitor {

void Name_List::Append(std::string_view name) {
  if (static_cast<size_t>(count_) == slots_.size()) {
    slots_.emplace_back(name);
  } else {
    slots_[static_cast<size_t>(count_)].assign(name);
  }
  ++count_;
}

void Name_List::Sort() {
  // std::string's operator< compares bytes as unsigned values, a proper prefix first: for UTF-8
  // names that is the order of the characters' code values.
  std::sort(slots_.begin(), slots_.begin() + count_);
}

}  // namespace tolvane::monitor
