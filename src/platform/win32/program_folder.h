// The folder of the running executable, from the module's file name.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime.h"

namespace tolvane::platform::win32 {

class ModuleProgramFolder final : public ProgramFolder {
 public:
  // The folder of the executable's path (GetModuleFileNameW) in UTF-8, "\", then file_name.
  // When the module's name cannot be had the folder is the current one (".").
  std::string FilePath(std::string_view file_name) override;
};

// Everything before the last "\" or "/" of an executable's path, "." when there is none.
std::string_view FolderOf(std::string_view exe_path);

}  // namespace tolvane::platform::win32
