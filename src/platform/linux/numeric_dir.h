// Walks the numeric entries (process or thread identifiers) of a /proc directory with getdents64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

class NumericDir {
 public:
  enum class Step { kEntry, kEnd, kFailed };

  explicit NumericDir(size_t buffer_bytes = 32 * 1024) : buffer_(buffer_bytes) {}
  ~NumericDir() { Close(); }
  NumericDir(const NumericDir&) = delete;
  NumericDir& operator=(const NumericDir&) = delete;

  // Opens the directory path relative to the directory descriptor dir_fd. Returns the errno of
  // the failure, 0 on success. Any directory opened before is closed first.
  int Open(int dir_fd, const char* path);

  // Lists the open directory descriptor fd from its first entry; fd stays the caller's and is
  // not closed by Close. Returns the errno of the failure to rewind it, 0 on success.
  int Begin(int fd);

  // Delivers the next entry whose name is a whole decimal number that fits 32 bits, with its
  // inode number in *ino when ino is given; other entries ("self", "sys", ".", ...) are passed
  // over. kFailed when the listing itself fails.
  Step Next(uint32_t* id, uint64_t* ino = nullptr);

  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;               // the directory listed: owned_'s, or the caller's
  UniqueFd owned_;            // the directory that Open opened
  std::vector<char> buffer_;  // reused by every listing
  size_t filled_ = 0;
  size_t offset_ = 0;
};

// The value of name when it is a decimal number of 1 to 10 digits that fits 32 bits.
bool ParseId(const char* name, uint32_t* id);

}  // namespace tolvane::platform::linux_os
