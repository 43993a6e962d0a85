// FilePlaces: the portable copy's files beside it, the installed copy's in the XDG folders.
#include "platform/linux/file_places.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/linux/program_folder.h"
#include "platform/program_files.h"

#ifndef TOLVANE_INSTALL_BINDIR
#define TOLVANE_INSTALL_BINDIR "/usr/local/bin"
#endif

namespace tolvane::platform::linux_os {
namespace {

constexpr std::string_view kOwnFolder = "/tolvane";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// path without the slashes at its end ("/" stays "/").
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool Absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// The base folder named by an XDG variable's value, or home followed by fallback when the value
// is unset, empty or relative; empty when neither serves.
std::string BaseFolder(const std::string& value, const std::string& home,
                       std::string_view fallback) {
  if (Absolute(value)) return WithoutTrailingSlashes(value);
  if (!Absolute(home)) return {};
  std::string folder = WithoutTrailingSlashes(home);
  if (folder == "/") folder.clear();
  folder += fallback;
  return folder;
}

std::string HomeFolder() {
  if (std::string home = Environment("HOME"); Absolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir) {
    return found->pw_dir;
  }
  return {};
}

}  // namespace

PlaceFacts OsPlaceFacts() {
  PlaceFacts facts;
  const std::string exe = ReadExeLink("/proc/self/exe");
  if (!exe.empty()) {
    const std::string_view folder = FolderOf(exe);
    facts.program_folder = folder.empty() ? std::string_view("/") : folder;  // "/tolvane"
    facts.folder_writable =
        faccessat(AT_FDCWD, facts.program_folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
  }
  facts.install_bindir = TOLVANE_INSTALL_BINDIR;
  facts.home = HomeFolder();
  facts.xdg_config_home = Environment("XDG_CONFIG_HOME");
  facts.xdg_state_home = Environment("XDG_STATE_HOME");
  facts.state_directory = Environment("STATE_DIRECTORY");
  return facts;
}

std::string ConfigHome(const PlaceFacts& facts) {
  return BaseFolder(facts.xdg_config_home, facts.home, "/.config");
}

bool IsInstalled(const PlaceFacts& facts) {
  if (facts.program_folder.empty() || !facts.folder_writable) return true;
  const std::string folder = WithoutTrailingSlashes(facts.program_folder);
  if (folder == WithoutTrailingSlashes(facts.install_bindir)) return true;
  const std::string_view name = std::string_view(folder).substr(folder.rfind('/') + 1);
  return name == "bin" || name == "sbin";
}

// The default takes exe_folder_ only once it is built: a reference to it handed to the other
// constructor would name an object whose construction has not begun.
FilePlaces::FilePlaces(const PlaceFacts& facts) : FilePlaces(facts, nullptr) {}

FilePlaces::FilePlaces(const PlaceFacts& facts, ProgramFolder& beside)
    : FilePlaces(facts, &beside) {}

FilePlaces::FilePlaces(const PlaceFacts& facts, ProgramFolder* beside)
    : beside_(beside ? beside : &exe_folder_), installed_(IsInstalled(facts)) {
  if (!installed_) return;
  // systemd may name several state folders, separated by colons: the first is this program's.
  const std::string service = facts.state_directory.substr(0, facts.state_directory.find(':'));
  if (Absolute(service)) {
    config_folder_ = state_folder_ = WithoutTrailingSlashes(service);
    return;
  }
  config_folder_ = ConfigHome(facts);
  state_folder_ = BaseFolder(facts.xdg_state_home, facts.home, "/.local/state");
  if (!config_folder_.empty()) config_folder_ += kOwnFolder;
  if (!state_folder_.empty()) state_folder_ += kOwnFolder;
}

const std::string& FilePlaces::FolderFor(std::string_view file_name) const {
  return file_name == kSettingsFileName ? config_folder_ : state_folder_;
}

std::string FilePlaces::PathOf(std::string_view file_name) {
  if (!installed_) return beside_->FilePath(file_name);
  const std::string& folder = FolderFor(file_name);
  if (folder.empty()) return {};
  std::string path = folder;
  path += '/';
  path += file_name;
  return path;
}

std::string FilePlaces::FilePath(std::string_view file_name) {
  if (installed_ && !FolderFor(file_name).empty()) MakePrivateFolders(FolderFor(file_name));
  return PathOf(file_name);
}

bool MakePrivateFolders(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) == 0) return true;
  if (errno == ENOENT) {
    const size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    if (!MakePrivateFolders(folder.substr(0, slash))) return false;
    if (mkdir(folder.c_str(), 0700) == 0) return true;
  }
  struct stat info {};
  return errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace tolvane::platform::linux_os
