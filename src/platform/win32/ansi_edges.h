// Where names cross between the ANSI code page and UTF-8: the process list and the log file.
#pragma once

#include <string>
#include <string_view>

#include "platform/process_list.h"
#include "platform/runtime.h"
#include "platform/win32/ansi_names.h"

namespace tolvane::platform::win32 {

// A process list whose names come in the ANSI code page, delivered with its names in UTF-8.
class Utf8_Process_Names final : public ProcessSnapshot {
 public:
  // ansi must outlive this object.
  explicit Utf8_Process_Names(ProcessSnapshot& ansi) : ansi_(ansi) {}

  bool Open() override { return ansi_.Open(); }
  // The entry of the ANSI list, its name converted (valid until the next call).
  NextEntry Next(ProcessEntry* entry) override;
  void Close() override { ansi_.Close(); }

 private:
  ProcessSnapshot& ansi_;
  Ansi_Names names_;
  std::string name_;
};

// Appends UTF-8 text in the ANSI code page, through an appender of bytes; the path goes as it
// is. A name that came from the ANSI process list is written with the very bytes it came with.
class Ansi_Text_Files final : public FileAppender {
 public:
  // bytes must outlive this object.
  explicit Ansi_Text_Files(FileAppender& bytes) : bytes_(bytes) {}

  Append_Result Append(const std::string& path, std::string_view text) override;

 private:
  FileAppender& bytes_;
  Ansi_Names names_;
  std::string ansi_;
};

}  // namespace tolvane::platform::win32
