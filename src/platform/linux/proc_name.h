// The name under which a running process is listed, read from its folder in /proc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvane::platform::linux_os {

// The kernel keeps at most this many bytes of a program's file name as its command name.
inline constexpr size_t kCommandNameBytes = 15;

// Names processes from their /proc folders. It keeps its buffers from one call to the next, so
// that naming allocates nothing once they have grown. Not thread-safe.
class ProcessNamer {
 public:
  ProcessNamer();

  // Names the process whose /proc folder is folder, relative to the directory descriptor dir_fd
  // ("1234" under a descriptor of /proc, "1234/task/1240" for a thread of it, or "/proc/1234"
  // with AT_FDCWD). comm is its command name: field 2 of its stat line, or its comm file without
  // the newline. The name is the file name of the executable, without folders; the kernel's mark
  // " (deleted)" is dropped only when the executable has really been deleted (no link to it is
  // left), so a file that is itself named "x (deleted)" keeps its name. Where the executable
  // cannot be read (another user's program, or one that made itself non-dumpable), the name is the
  // file name of argv[0] when its first kCommandNameBytes bytes equal comm, else comm itself.
  // Returns 0 with *name set, or the errno that kept it from naming the process: ENOENT or ESRCH
  // when the process has ended (or has no executable), EMFILE, ENFILE or ENOMEM when the system
  // ran short; *name is then unspecified.
  int Name(int dir_fd, std::string_view folder, std::string_view comm, std::string* name);

  // The first way of Name alone, which needs no command name: the executable's file name into
  // *name and 0, or the errno of reading its link (ENAMETOOLONG for a target that may have been
  // cut), after which Name would go on to argv[0] and the command name.
  int NameFromExe(int dir_fd, std::string_view folder, std::string* name);

 private:
  // folder + "/" + leaf in path_, NUL-ended.
  const char* Path(std::string_view folder, std::string_view leaf);
  // The file name of argv[0] from folder's cmdline, or an error as for Name; empty when the
  // command line holds none.
  int ArgvFileName(int dir_fd, std::string_view folder, std::string_view* file_name);

  std::string path_;
  std::vector<char> link_;
  std::vector<char> cmdline_;
};

}  // namespace tolvane::platform::linux_os
