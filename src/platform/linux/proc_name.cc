// Naming a process: its executable's link, else argv[0] checked against the command name.
#include "platform/linux/proc_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {
namespace {

// The kernel writes an executable's path into one page, so a longer target cannot come back.
constexpr size_t kLinkBytes = 4096;
// argv[0] is looked for in the first page of the command line.
constexpr size_t kCmdlineBytes = 4096;
constexpr std::string_view kDeletedMark = " (deleted)";

std::string_view FileName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsGone(int error) { return error == ENOENT || error == ESRCH; }

bool IsShortage(int error) { return error == EMFILE || error == ENFILE || error == ENOMEM; }

}  // namespace

ProcessNamer::ProcessNamer() : link_(kLinkBytes), cmdline_(kCmdlineBytes) { path_.reserve(128); }

const char* ProcessNamer::Path(std::string_view folder, std::string_view leaf) {
  path_.assign(folder);
  path_ += '/';
  path_ += leaf;
  return path_.c_str();
}

int ProcessNamer::NameFromExe(int dir_fd, std::string_view folder, std::string* name) {
  ssize_t n = readlinkat(dir_fd, Path(folder, "exe"), link_.data(), link_.size());
  // A target that fills the buffer may have been cut: not a name to trust.
  if (n < 0 || static_cast<size_t>(n) >= link_.size()) return n < 0 ? errno : ENAMETOOLONG;
  std::string_view target(link_.data(), static_cast<size_t>(n));
  if (target.ends_with(kDeletedMark)) {
    // The link names the file as it was; only the file itself tells whether it is gone. A file
    // that cannot be looked at is taken as deleted, as the kernel says.
    struct stat file {};
    if (fstatat(dir_fd, path_.c_str(), &file, 0) != 0 || file.st_nlink == 0) {
      target.remove_suffix(kDeletedMark.size());
    }
  }
  name->assign(FileName(target));
  return 0;
}

int ProcessNamer::Name(int dir_fd, std::string_view folder, std::string_view comm,
                       std::string* name) {
  const int error = NameFromExe(dir_fd, folder, name);
  if (error == 0 || IsGone(error) || IsShortage(error)) return error;

  std::string_view argv_name;
  if (int failed = ArgvFileName(dir_fd, folder, &argv_name); failed != 0) return failed;
  if (!argv_name.empty() && argv_name.substr(0, kCommandNameBytes) == comm) {
    name->assign(argv_name);
  } else {
    name->assign(comm);
  }
  return 0;
}

int ProcessNamer::ArgvFileName(int dir_fd, std::string_view folder, std::string_view* file_name) {
  *file_name = {};
  const UniqueFd file(openat(dir_fd, Path(folder, "cmdline"), O_RDONLY | O_CLOEXEC));
  if (!file.IsValid()) {
    const int error = errno;
    return IsGone(error) || IsShortage(error) ? error : 0;
  }
  ssize_t n;
  do {
    n = read(file.get(), cmdline_.data(), cmdline_.size());
  } while (n < 0 && errno == EINTR);
  const int error = n < 0 ? errno : 0;
  if (n < 0) return IsGone(error) || IsShortage(error) ? error : 0;
  std::string_view text(cmdline_.data(), static_cast<size_t>(n));
  size_t end = text.find('\0');
  // Without its end in the first page, argv[0] may be longer than what was read.
  if (end == std::string_view::npos && text.size() == cmdline_.size()) return 0;
  *file_name = FileName(text.substr(0, end));
  return 0;
}

}  // namespace tolvane::platform::linux_os
