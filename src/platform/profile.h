// Reading and writing one value of a profile (INI) file, addressed by its path.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "base/status.h"

namespace tolvane::platform {

// An INI file as sections in square brackets ("[Section]"), each followed by "key=value" lines.
// Every text argument is taken up to its first zero byte, as a zero-terminated text would be.
// Section and key names match regardless of case. The file is named anew by path on every call
// and is never held open between calls. Implementations do not throw except std::bad_alloc.
class Profile {
 public:
  virtual ~Profile() = default;

  // Copies the value of key in section of the file at path into buffer: at most
  // buffer.size() - 1 bytes, a longer value cut to that many, then a zero byte. When the file,
  // the section or the key is missing, or the file cannot be read, copies default_text the same
  // way instead. The value's bytes come back as they stand in the file, without the blanks around
  // it and without one pair of double quotes enclosing it. An empty buffer receives nothing.
  // Returns the number of bytes copied, not counting the zero byte.
  virtual std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                              std::string_view default_text, std::span<char> buffer,
                                              std::string_view path) = 0;

  // Makes value the value of key in section of the file at path, replacing any earlier value; a
  // missing file, section or key is created, and every other line of the file stays as it was.
  // Succeeds when the file holds the value afterwards (a write that changes nothing leaves the
  // file untouched and succeeds); on a failure the file is exactly as it was before the call, and
  // the status says why.
  virtual Status WritePrivateProfileString(std::string_view section, std::string_view key,
                                           std::string_view value, std::string_view path) = 0;
};

}  // namespace tolvane::platform
