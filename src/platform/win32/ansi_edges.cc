// The process names into UTF-8 as they are read, the log records into the ANSI code page as
// they are written.
#include "platform/win32/ansi_edges.h"

namespace tolvane::platform::win32 {

NextEntry Utf8ProcessNames::Next(ProcessEntry* entry) {
  const NextEntry next = ansi_.Next(entry);
  if (next == NextEntry::kEntry) {
    names_.ToUtf8(entry->exe_name, name_);
    entry->exe_name = name_;
  }
  return next;
}

Status AnsiTextFiles::Append(const std::string& path, std::string_view text) {
  names_.ToAnsi(text, ansi_);
  return bytes_.Append(path, ansi_);
}

}  // namespace tolvane::platform::win32
