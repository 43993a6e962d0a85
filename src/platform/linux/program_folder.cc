// The program folder from the /proc/self/exe link.
#include "platform/linux/program_folder.h"

#include <unistd.h>

#include <utility>
#include <vector>

namespace tolvane::platform::linux_os {
namespace {

constexpr size_t kLinkBytes = 4096;

}  // namespace

std::string ReadExeLink(const std::string& link) {
  std::vector<char> buffer(kLinkBytes);
  ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
  if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
  return std::string(buffer.data(), static_cast<size_t>(n));
}

std::string_view FolderOf(std::string_view exe_path) {
  size_t slash = exe_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return exe_path.substr(0, slash);
}

ExeProgramFolder::ExeProgramFolder(std::string self_exe) : self_exe_(std::move(self_exe)) {}

std::string ExeProgramFolder::FilePath(std::string_view file_name) {
  // Read anew each time: the folder may have been renamed while the program runs.
  std::string target = ReadExeLink(self_exe_);
  std::string path(target.empty() ? std::string_view(".") : FolderOf(target));
  path += '/';
  path += file_name;
  return path;
}

}  // namespace tolvane::platform::linux_os
