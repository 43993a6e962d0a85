// The monitoring's shared types: the name lists of the scan and the detected change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::monitor {

// A 0-based list of executable names with its upper index (the number of names minus one, -1
// when there is none). The names stay where they were appended; the list's order is an index
// over them, which Sort arranges, so the order of appending is still there after a sort. The
// string slots are kept when the list is emptied, so a list that is refilled every tick reuses
// their memory instead of allocating anew.
class Name_List {
 public:
  int32_t Max() const { return count_ - 1; }
  int32_t Count() const { return count_; }
  bool Empty() const { return count_ == 0; }
  // The i-th name in the list's order: ascending once sorted, the order of appending before.
  const std::string& operator[](int32_t i) const {
    return slots_[static_cast<size_t>(order_[static_cast<size_t>(i)])];
  }
  // The i-th name appended, whatever the list's order.
  const std::string& Appended(int32_t i) const { return slots_[static_cast<size_t>(i)]; }

  // Stores name at the end of the list.
  void Append(std::string_view name);
  // Stores the first count names appended to other (fewer when it has fewer), in that order.
  void AppendFirst(const Name_List& other, int32_t count);
  // Empties the list; the slots stay allocated for the next fill.
  void Clear() {
    count_ = 0;
    order_.clear();
  }
  // Sorts the names in ascending ordinal order (byte by byte, a proper prefix first).
  void Sort();
  // The same, for a list whose first head and last tail names are the first head and the last
  // tail names appended to sorted (a list in ascending order, other than this one; head + tail
  // at most the count of either): their order is taken from sorted, and only the names between
  // are compared.
  void SortAlong(const Name_List& sorted, int32_t head, int32_t tail);

  void Swap(Name_List& other) noexcept {
    slots_.swap(other.slots_);
    order_.swap(other.order_);
    merged_.swap(other.merged_);
    std::swap(count_, other.count_);
  }

 private:
  std::vector<std::string> slots_;
  // The list's order: indexes of slots_, one for each of the first count_.
  std::vector<int32_t> order_;
  // Where SortAlong merges, kept for the next sort.
  std::vector<int32_t> merged_;
  int32_t count_ = 0;
};

// Whether a and b hold the same names in their lists' order.
bool SameNames(const Name_List& a, const Name_List& b);

// The kind of a detected change.
enum class EventKind { Start, Stop };

// One detected change, as handed to the event report.
struct Change_Event {
  EventKind kind = EventKind::Start;
  std::string_view time_stamp;  // "yyyy/mm/dd hh:mm:ss"
  std::string_view name;        // the executable name, byte-exact
};

}  // namespace tolvane::monitor
