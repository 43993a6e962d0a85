// LineStore: a line goes at the end of the last block, or into a new one when it does not fit.
#include "platform/qt/event_list/line_store.h"

#include <algorithm>
#include <cstring>

namespace tolvane::qt {

void LineStore::Append(std::string_view line) {
  const std::size_t size = std::min<std::size_t>(line.size(), UINT32_MAX);
  if (blocks_.empty() || size > capacity_ - used_) {
    capacity_ = std::max(size, kBlockBytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
    used_ = 0;
  }
  if (size != 0) std::memcpy(blocks_.back().get() + used_, line.data(), size);
  places_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1),
                     static_cast<std::uint32_t>(used_), static_cast<std::uint32_t>(size)});
  used_ += size;
}

std::string_view LineStore::At(std::size_t row) const {
  const Place& place = places_[row];
  return {blocks_[place.block].get() + place.offset, place.size};
}

}  // namespace tolvane::qt
