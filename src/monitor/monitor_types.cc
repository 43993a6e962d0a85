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
  order_.push_back(count_);
  ++count_;
}

void Name_List::AppendFirst(const Name_List& other, int32_t count) {
  count = std::min(count, other.Count());
  for (int32_t i = 0; i < count; ++i) Append(other.Appended(i));
}

void Name_List::Sort() {
  // std::string's operator< compares bytes as unsigned values, a proper prefix first: for UTF-8
  // names that is the order of the characters' code values. The index is sorted, not the
  // strings, so that the order of appending stays.
  std::sort(order_.begin(), order_.end(), [this](int32_t a, int32_t b) {
    return slots_[static_cast<size_t>(a)] < slots_[static_cast<size_t>(b)];
  });
}

bool SameNames(const Name_List& a, const Name_List& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace tolvane::monitor
