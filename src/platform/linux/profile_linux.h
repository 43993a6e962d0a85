// The profile functions on Linux: INI files read and written by this program's own code.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/profile_encoding.h"
#include "platform/linux/profile_file.h"
#include "platform/profile.h"
#include "platform/runtime.h"

namespace tolvane::platform {

// Reads and writes INI files with the same text as the Windows profile functions, so one settings
// file serves both systems: CR LF line ends, "[section]" headers, "key=value" lines, bytes of
// values kept as they are. A file that begins with a UTF-16 byte-order mark (FF FE or FE FF) is
// UTF-16 text, as the Windows profile functions read it: its values come back in UTF-8, and it is
// written back in the same UTF-16 with its mark; a UTF-16 file that does not decode, and a value
// that UTF-16 cannot hold, are refused rather than written back changed. A write goes through a
// temporary file renamed over the old one, so the file is never left half written. Only a regular
// file is read or replaced: a symbolic link in the file's place (which could lead a write to any
// file the user may change), for root also a hard link (a file with another name), or a FIFO,
// device or folder reads as missing and is never written, and so does a file larger than 1 MiB
// (whose reading would cost its size in memory and time at every call). Diagnostics, when given,
// hears of each such path once, and once of a replaced file that could not be given back to its
// owner.
//
// The writes of an exit sequence can be held and committed together, so that a file gets all its
// keys in one replacement instead of one per key: while writes are held, each one is checked and
// answered as it would be written (a file that may not be replaced fails at once), and the
// reads see it, but the file itself stays as it is until CommitWrites.
class LinuxProfile final : public Profile {
 public:
  explicit LinuxProfile(Diagnostics* diagnostics = nullptr) : diagnostics_(diagnostics) {}
  // Commits the writes still held.
  ~LinuxProfile() override;
  LinuxProfile(const LinuxProfile&) = delete;
  LinuxProfile& operator=(const LinuxProfile&) = delete;

  std::size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                                      std::string_view default_text, std::span<char> buffer,
                                      std::string_view path) override;
  Status WritePrivateProfileString(std::string_view section, std::string_view key,
                                   std::string_view value, std::string_view path) override;

  // From now on the writes are held until CommitWrites.
  void HoldWrites() { holding_ = true; }
  // Replaces each file that the held writes change, once: they are applied, in the order they
  // were made, to the file as it is now, so that whatever else changed in it meanwhile is kept.
  // Writes are made at once again afterwards. Returns false when a file could not be replaced;
  // diagnostics, when given, hears which, as the options not saved.
  bool CommitWrites();
  // Forgets the writes still held, leaving the files as they are, and makes writes at once again.
  void DropWrites() noexcept {
    held_.clear();
    holding_ = false;
  }

 private:
  struct HeldWrite {
    std::string section;
    std::string key;
    std::string value;
  };

  // Tells diagnostics the message unless it was told before.
  void TellOnce(const std::string& message);
  // Tells once per path that what is there is refused, with what it is.
  void Refuse(const std::string& path, const char* what);
  // Reads the text of the file at file into text, and how its bytes hold it into encoding;
  // ReadWhole's outcome, but kFailed for UTF-16 that does not decode. Refusals are told.
  profile_file::ReadOutcome ReadText(const std::string& file, std::string& text,
                                     ini::Encoding& encoding);
  // The file that a write to file replaces, with its text (empty when it is missing) and its
  // encoding. Nothing when what is there is refused (told) or cannot be read: its content would
  // be lost.
  std::optional<profile_file::Target> Replaced(const std::string& file, std::string& text,
                                               ini::Encoding& encoding);
  // The text with writes applied, in their order.
  static std::string Applied(std::string text, const std::vector<HeldWrite>& writes);
  // The text of file with the writes held for it applied.
  std::string WithHeld(const std::string& file, std::string text) const;
  // Replaces the file at file (target) with bytes; tells once when its owner could not be kept.
  Status Replace(const std::string& file, const profile_file::Target& target,
                 std::string_view bytes);
  // Applies writes to file and replaces it when they change it.
  bool Commit(const std::string& file, const std::vector<HeldWrite>& writes);

  Diagnostics* diagnostics_;
  std::set<std::string> told_;
  bool holding_ = false;
  std::map<std::string, std::vector<HeldWrite>> held_;  // by the file's path
};

}  // namespace tolvane::platform
