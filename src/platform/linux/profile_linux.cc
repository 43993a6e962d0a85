// LinuxProfile: one value of an INI file read or written per call, the file named by its path.
#include "platform/linux/profile_linux.h"

#include <algorithm>
#include <string>

#include "platform/linux/profile_file.h"
#include "platform/linux/profile_ini_text.h"

namespace tolvane::platform {
namespace {

using profile_file::ReadOutcome;

// The text as a zero-terminated text would carry it: up to its first zero byte.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

std::size_t CopyCut(std::string_view source, std::span<char> buffer) {
  if (buffer.empty()) return 0;
  const std::size_t count = std::min(source.size(), buffer.size() - 1);
  std::copy_n(source.begin(), count, buffer.begin());
  buffer[count] = '\0';
  return count;
}

// What is at a refused path, as the user is told; nothing for an outcome that is no refusal.
const char* Refusal(ReadOutcome outcome) {
  switch (outcome) {
    case ReadOutcome::kLink:
      return "a symbolic link";
    case ReadOutcome::kHardLink:
      return "a hard link (the file has another name too)";
    case ReadOutcome::kNotRegular:
      return "not a regular file";
    case ReadOutcome::kTooLarge:
      return "larger than 1 MiB";
    default:
      return nullptr;
  }
}

}  // namespace

void LinuxProfile::Refuse(const std::string& path, const char* what) {
  if (what == nullptr || diagnostics_ == nullptr || !refused_.insert(path).second) return;
  diagnostics_->Warn("the settings file " + path + " is " + what +
                     ": it is not read and the options are not saved");
}

std::size_t LinuxProfile::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view default_text,
                                                  std::span<char> buffer, std::string_view path) {
  const std::string file(UpToZero(path));
  std::string text;
  std::string_view result = UpToZero(default_text);
  const ReadOutcome outcome = profile_file::ReadWhole(file, text);
  if (outcome == ReadOutcome::kRead) {
    if (const auto value = ini::FindValue(text, UpToZero(section), UpToZero(key))) result = *value;
  }
  Refuse(file, Refusal(outcome));
  return CopyCut(result, buffer);
}

bool LinuxProfile::WritePrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view value, std::string_view path) {
  const std::string file(UpToZero(path));
  if (file.empty()) return false;
  ReadOutcome found = ReadOutcome::kMissing;
  const std::optional<profile_file::Target> target = profile_file::ResolveTarget(file, found);
  if (!target) {
    Refuse(file, Refusal(found));
    return false;
  }
  std::string old_text;
  // A file that exists but cannot be read is never replaced: its content would be lost.
  if (target->exists) {
    const ReadOutcome outcome = profile_file::ReadWhole(target->path, old_text);
    if (outcome != ReadOutcome::kRead) {
      Refuse(file, Refusal(outcome));
      return false;
    }
  }
  const std::optional<std::string> new_text =
      ini::WithValue(old_text, UpToZero(section), UpToZero(key), UpToZero(value));
  if (!new_text) return false;
  if (target->exists && *new_text == old_text) return true;
  return profile_file::MayReplace(*target) && profile_file::Replace(*target, *new_text);
}

}  // namespace tolvane::platform
