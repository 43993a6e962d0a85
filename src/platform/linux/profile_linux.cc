// LinuxProfile: one value of an INI file read or written per call, the file named by its path;
// writes held, when asked, until they are committed together.
#include "platform/linux/profile_linux.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "base/skip_on_error.h"
#include "platform/linux/profile_file.h"
#include "platform/linux/profile_ini_text.h"

namespace tolvane::platform {
namespace {

using profile_file::ReadOutcome;

// The text as a zero-terminated text would carry it: up to its first zero byte.
std::string_view UpToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

// Returns the count without the ending zero. An 8-byte buffer takes "settings" as "setting" plus
// the zero and gives 7. An empty buffer gets nothing written, and the early return keeps size() -
// 1 from wrapping around.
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
    // Outcomes such as kRead and kMissing end here; Refuse takes the null as nothing to tell, so
    // callers can pass the result on unchecked.
    default:
      return nullptr;
  }
}

}  // namespace

LinuxProfile::~LinuxProfile() {
  // Out of memory at the very end: the file stays as it was.
  RunStep([&] { return CommitWrites(); });
}

void LinuxProfile::TellOnce(const std::string& message) {
  // The whole message is the key in told_, so one path is reported again if it is later refused
  // for another reason. Without diagnostics nothing is recorded.
  if (diagnostics_ != nullptr && told_.insert(message).second) diagnostics_->Warn(message);
}

void LinuxProfile::Refuse(const std::string& path, const char* what) {
  if (what == nullptr) return;
  TellOnce("the settings file " + path + " is " + what +
           ": it is not read and the options are not saved");
}

ReadOutcome LinuxProfile::ReadText(const std::string& file, std::string& text,
                                   ini::Encoding& encoding) {
  std::string bytes;
  const ReadOutcome outcome = profile_file::ReadWhole(file, bytes);
  // Reset before the outcome is looked at, so a missing file leaves empty text in kBytes, on which
  // GetPrivateProfileString can still apply held writes.
  text.clear();
  encoding = ini::Encoding::kBytes;
  if (outcome != ReadOutcome::kRead) {
    Refuse(file, Refusal(outcome));
    return outcome;
  }
  std::optional<std::string> decoded = ini::Decode(bytes, encoding);
  if (!decoded) {
    Refuse(file, "UTF-16 text that does not decode");
    // Any outcome but kRead makes Replaced give up, so text that could not be decoded is never
    // taken for an empty file and overwritten.
    return ReadOutcome::kFailed;
  }
  text = std::move(*decoded);
  return outcome;
}

std::optional<profile_file::Target> LinuxProfile::Replaced(const std::string& file,
                                                           std::string& text,
                                                           ini::Encoding& encoding) {
  text.clear();
  encoding = ini::Encoding::kBytes;
  ReadOutcome found = ReadOutcome::kMissing;
  std::optional<profile_file::Target> target = profile_file::ResolveTarget(file, found);
  if (!target) {
    Refuse(file, Refusal(found));
    return std::nullopt;
  }
  // A target that does not exist skips the read and keeps the empty text set above. One that
  // exists must give kRead: even kMissing, from a file that vanished since ResolveTarget, ends the
  // write.
  if (target->exists && ReadText(target->path, text, encoding) != ReadOutcome::kRead) {
    return std::nullopt;
  }
  return target;
}

std::string LinuxProfile::Applied(std::string text, const std::vector<HeldWrite>& writes) {
  // Each write works on the result of the one before: with a=1 and then a=2 for the same section,
  // the second finds the line the first made and leaves a=2. A write that WithValue refuses leaves
  // the text as it was.
  for (const HeldWrite& write : writes) {
    if (auto changed = ini::WithValue(text, write.section, write.key, write.value)) {
      text = std::move(*changed);
    }
  }
  return text;
}

std::string LinuxProfile::WithHeld(const std::string& file, std::string text) const {
  // Looked up by the path as the caller spelled it, the same string WritePrivateProfileString
  // files its writes under. find adds no entry for a path without held writes.
  const auto held = held_.find(file);
  return held == held_.end() ? text : Applied(std::move(text), held->second);
}

std::size_t LinuxProfile::GetPrivateProfileString(std::string_view section, std::string_view key,
                                                  std::string_view default_text,
                                                  std::span<char> buffer, std::string_view path) {
  const std::string file(UpToZero(path));
  std::string text;
  std::string_view result = UpToZero(default_text);
  ini::Encoding encoding = ini::Encoding::kBytes;
  const ReadOutcome outcome = ReadText(file, text, encoding);
  // A missing file counts too, since held writes may already give it values. After any other
  // outcome the default is returned, held writes or not.
  if (outcome == ReadOutcome::kRead || outcome == ReadOutcome::kMissing) {
    text = WithHeld(file, std::move(text));
    // The value points into text, so text must stay unchanged until CopyCut has run. A key that is
    // present with an empty value replaces the default.
    if (const auto value = ini::FindValue(text, UpToZero(section), UpToZero(key))) result = *value;
  }
  return CopyCut(result, buffer);
}

Status LinuxProfile::WritePrivateProfileString(std::string_view section, std::string_view key,
                                               std::string_view value, std::string_view path) {
  const std::string file(UpToZero(path));
  if (file.empty()) return Status::Error("no file is named");
  std::string old_text;
  ini::Encoding encoding = ini::Encoding::kBytes;
  const std::optional<profile_file::Target> target = Replaced(file, old_text, encoding);
  if (!target) return Status::Error("the file is refused or cannot be read");
  // Held writes are included, so the comparison below is with what a read would see now, not just
  // with the file.
  const std::string current = WithHeld(file, std::move(old_text));
  HeldWrite write{std::string(UpToZero(section)), std::string(UpToZero(key)),
                  std::string(UpToZero(value))};
  const std::optional<std::string> new_text =
      ini::WithValue(current, write.section, write.key, write.value);
  if (!new_text) return Status::Error("the section or the key cannot stand in the file");
  // Answered before the encoding and MayReplace checks, so setting a value that already stands
  // succeeds even where the file could not be replaced.
  if ((target->exists || held_.count(file)) && *new_text == current) return Status::Ok();
  // A value that the file's encoding cannot hold is refused, not written in some other form.
  const std::optional<std::string> bytes = ini::Encode(*new_text, encoding);
  if (!bytes) return Status::Error("the file's encoding cannot hold the value");
  if (!profile_file::MayReplace(*target)) return Status::FromErrno(EACCES);
  if (holding_) {
    // Only the section, key and value are kept; the text and bytes built above served as a check,
    // and Commit builds them anew from the file.
    held_[file].push_back(std::move(write));
    return Status::Ok();
  }
  return Replace(file, *target, *bytes);
}

Status LinuxProfile::Replace(const std::string& file, const profile_file::Target& target,
                             std::string_view bytes) {
  int owner_error = 0;
  if (Status replaced = profile_file::Replace(target, bytes, &owner_error); !replaced) {
    return replaced;
  }
  // The replacement itself has succeeded by now, so a lost owner is only told and the caller still
  // gets Ok.
  if (owner_error != 0) {
    TellOnce("the settings file " + file +
             " is saved as this user's own: it could not be given back to its owner " +
             std::to_string(target.uid) + ":" + std::to_string(target.gid) + " (" +
             std::strerror(owner_error) + ")");
  }
  return Status::Ok();
}

bool LinuxProfile::Commit(const std::string& file, const std::vector<HeldWrite>& writes) {
  std::string old_text;
  ini::Encoding encoding = ini::Encoding::kBytes;
  const std::optional<profile_file::Target> target = Replaced(file, old_text, encoding);
  if (!target) return false;
  const std::string text = Applied(old_text, writes);
  // Compared with the text just read, so writes that cancel out, or that the file already holds,
  // succeed without a replacement.
  if (target->exists && text == old_text) return true;
  const std::optional<std::string> bytes = ini::Encode(text, encoding);
  return bytes && profile_file::MayReplace(*target) && Replace(file, *target, *bytes).IsOk();
}

bool LinuxProfile::CommitWrites() {
  holding_ = false;
  std::map<std::string, std::vector<HeldWrite>> held;
  // Emptied before the first file is touched: an exception midway or a failed file leaves nothing
  // behind for a later call or the destructor to commit again.
  held.swap(held_);
  bool all = true;
  for (const auto& [file, writes] : held) {
    // One file's failure does not stop the others; it only turns the result false.
    if (Commit(file, writes)) continue;
    all = false;
    // Not through TellOnce: each failed commit is reported, even when the reason for the refusal
    // was told earlier.
    if (diagnostics_) diagnostics_->Warn("the options could not be saved to " + file);
  }
  return all;
}

}  // namespace tolvane::platform
