// Name_List: a list of names that keeps its string slots from one fill to the next.
#include "monitor/monitor_types.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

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

void Name_List::Sort() { SortAlong(Name_List(), 0, 0); }

void Name_List::SortAlong(const Name_List& sorted, int32_t head, int32_t tail) {
  // std::string's operator< compares bytes as unsigned values, a proper prefix first: for UTF-8
  // names that is the order of the characters' code values. The index is sorted, not the
  // strings, so that the order of appending stays.
  const auto less = [this](int32_t a, int32_t b) {
    return slots_[static_cast<size_t>(a)] < slots_[static_cast<size_t>(b)];
  };
  // The names shared with sorted, in its order, each at its place in this list.
  const int32_t tail_from = sorted.count_ - tail;
  const int32_t shift = count_ - sorted.count_;
  merged_.clear();
  for (const int32_t j : sorted.order_) {
    if (j < head) {
      merged_.push_back(j);
    } else if (j >= tail_from) {
      merged_.push_back(j + shift);
    }
  }
  // The names between, sorted by themselves, then merged with the shared ones.
  const auto between = static_cast<std::ptrdiff_t>(merged_.size());
  for (int32_t i = head; i < count_ - tail; ++i) merged_.push_back(i);
  std::sort(merged_.begin() + between, merged_.end(), less);
  order_.clear();
  std::merge(merged_.begin(), merged_.begin() + between, merged_.begin() + between, merged_.end(),
             std::back_inserter(order_), less);
}

bool SameNames(const Name_List& a, const Name_List& b) {
  if (a.Count() != b.Count()) return false;
  for (int32_t i = 0; i < a.Count(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

}  // namespace tolvane::monitor
