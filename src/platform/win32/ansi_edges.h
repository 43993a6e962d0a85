// Where names cross between the ANSI code page and UTF-8: the process list and the log file.
#pragma once

#include <string>
#include <string_view>

#include "platform/process_list.h"
#include "platform/runtime.h"
#include "platform/win32/ansi_names.h"

namespace tolvane::platform::win32 {

// A process list whose names come in the ANSI code page, delivered with its names in UTF-8.
class Utf8ProcessNames final : public ProcessSnapshot {
 public:
  // ansi must outlive this object.
  explicit Utf8ProcessNames(ProcessSnapshot& ansi) : ansi_(ansi) {}

  Status Open() override { return ansi_.Open(); }
  // The entry of the ANSI list, its name converted (valid until the next call).
  NextEntry Next(ProcessEntry* entry) override;
  void Close() override { ansi_.Close(); }

 private:
  ProcessSnapshot& ansi_;
  AnsiNames names_;
  std::string name_;
};

// Appends UTF-8 text in the ANSI code page, through an appender of bytes; the path goes as it
// is. A name that came from the ANSI process list is written with the very bytes it came with.
class AnsiTextFiles final : public FileAppender {
 public:
  // bytes must outlive this object.
  explicit AnsiTextFiles(FileAppender& bytes) : bytes_(bytes) {}

  Status Append(const std::string& path, std::string_view text) override;

 private:
  FileAppender& bytes_;
  AnsiNames names_;
  std::string ansi_;
};

}  // namespace tolvane::platform::win32
