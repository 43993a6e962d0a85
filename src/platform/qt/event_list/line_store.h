// LineStore: the event list's lines, kept in large blocks of text with a small place per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace tolvane::qt {

// Lines are only ever added, and kept until the end. Adding one costs the same however many
// are there, and each holds its bytes and 12 bytes of place beside them: no object, no
// allocation of its own (a line longer than a block gets a block of its own).
class LineStore {
 public:
  void Append(std::string_view line);
  // The line at row (0 the first); valid while the store lives.
  std::string_view At(std::size_t row) const;
  std::size_t Size() const { return places_.size(); }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  struct Place {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t size;
  };
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0;      // bytes taken in the last block
  std::size_t capacity_ = 0;  // the last block's size
  std::deque<Place> places_;  // a deque grows without moving what it holds
};

}  // namespace tolvane::qt
