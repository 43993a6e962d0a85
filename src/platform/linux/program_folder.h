// The folder of the running executable, where the program keeps its files.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::linux_os {

class ExeProgramFolder final : public platform::ProgramFolder {
 public:
  // self_exe is the link to the running executable (tests point it at a link of their own).
  explicit ExeProgramFolder(std::string self_exe = "/proc/self/exe");

  // The folder of the link's target, "/", then file_name. When the link cannot be read the
  // folder is the current directory (".").
  std::string FilePath(std::string_view file_name) override;

 private:
  std::string self_exe_;
};

// The target of the link to an executable; empty when it cannot be read.
std::string ReadExeLink(const std::string& self_exe);

// The folder part of an executable's path: everything before its last "/" ("" for "/prog"),
// "." when it has none.
std::string_view FolderOf(std::string_view exe_path);

}  // namespace tolvane::platform::linux_os
