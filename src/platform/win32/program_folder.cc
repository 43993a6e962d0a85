// GetModuleFileNameW, with a buffer that grows until the whole path fits, as UTF-8.
#include "platform/win32/program_folder.h"

#include "platform/win32/code_page.h"
#include "platform/win32/win_api.h"

namespace tolvane::platform::win32 {

namespace {

std::string ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(path.size());
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
    if (length == 0) return {};
    if (length < size) {
      path.resize(length);
      return WideToUtf8(path);
    }
    if (path.size() >= 32768) return {};  // no Windows path is longer
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string_view FolderOf(std::string_view exe_path) {
  const auto slash = exe_path.find_last_of("\\/");
  return slash == std::string_view::npos ? std::string_view(".") : exe_path.substr(0, slash);
}

std::string ModuleProgramFolder::FilePath(std::string_view file_name) {
  const std::string exe = ModulePath();
  std::string path(exe.empty() ? std::string_view(".") : FolderOf(exe));
  path += '\\';
  path += file_name;
  return path;
}

}  // namespace tolvane::platform::win32
