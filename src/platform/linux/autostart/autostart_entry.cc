// The autostart entry's text, written through a temporary file or removed.
#include "platform/linux/autostart/autostart_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/linux/unique_fd.h"
#include "platform/linux/write_all.h"

namespace tolvane::platform::linux_os {
namespace {

constexpr std::string_view kCommandReserved = " \t\n\"'\\><~|&;$*?#()`";

Status Failed(std::string_view what, int error) {
  return Status::Error(std::string(what) + std::strerror(error), error);
}

// The whole content of the regular file at path; nothing when it is none (a FIFO would keep the
// reader waiting) or cannot be read.
std::optional<std::string> Content(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string AutostartEntryPath(const PlaceFacts& facts) {
  const std::string home = ConfigHome(facts);
  return home.empty() ? std::string() : home + "/autostart/tolvane.desktop";
}

std::string ExecValue(std::string_view program_path) {
  std::string command;
  if (program_path.find_first_of(kCommandReserved) == std::string_view::npos) {
    command = program_path;
  } else {
    command = "\"";
    for (const char c : program_path) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') command += '\\';
      command += c;
    }
    command += '"';
  }
  // A percent sign starts a field code; a backslash starts an escape of the entry's text value.
  std::string value;
  for (const char c : command) {
    if (c == '%') value += '%';
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::optional<std::string> AutostartEntryText(std::string_view program_path) {
  if (program_path.empty() || program_path.front() != '/') return std::nullopt;
  for (const unsigned char c : program_path) {
    if (c < 0x20 || c == 0x7f) return std::nullopt;
  }
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=トルヴァン\n"
         "Name[en]=Tolvane\n"
         "Comment=Tells which programs start and end on this computer\n"
         "Exec=" +
         ExecValue(program_path) +
         "\n"
         "Icon=tolvane\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

AutostartOutcome WriteAutostartEntry(const std::string& path, const std::string& text) {
  if (path.empty()) return Status::Error("has no home folder to go in");
  if (Content(path) == text) return false;
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakePrivateFolders(folder)) {
    return Status::Error("cannot be written: its folder cannot be made");
  }
  std::string temporary = path + ".XXXXXX";
  UniqueFd file(mkstemp(temporary.data()));
  if (!file.IsValid()) return Failed("cannot be written: ", errno);
  int error = 0;
  if (fchmod(file.get(), 0644) != 0) error = errno;
  if (error == 0) error = WriteAll(file.get(), text).Code();
  if (error == 0 && fsync(file.get()) != 0) error = errno;
  if (const Status closed = file.Close(); error == 0 && !closed) error = closed.Code();
  if (error == 0 && rename(temporary.c_str(), path.c_str()) == 0) return true;
  if (error == 0) error = errno;
  (void)unlink(temporary.c_str());  // a leftover has a name of its own and is never read
  return Failed("cannot be written: ", error);
}

AutostartOutcome RemoveAutostartEntry(const std::string& path) {
  if (path.empty()) return false;
  if (unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  return Failed("cannot be removed: ", errno);
}

}  // namespace tolvane::platform::linux_os
