// The journal's native protocol: one datagram per entry on journald's socket.
#pragma once

#include <string>

#include "platform/journal.h"
#include "platform/linux/unique_fd.h"

namespace tolvane::platform::linux_os {

inline constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

// Whether standard output is connected to the journal: systemd names the stream it gives a
// service in $JOURNAL_STREAM ("device:inode").
bool StdoutIsJournal();

class NativeJournal final : public Journal {
 public:
  explicit NativeJournal(std::string socket_path = kJournalSocket);
  ~NativeJournal() override;
  NativeJournal(const NativeJournal&) = delete;
  NativeJournal& operator=(const NativeJournal&) = delete;

  // A value without a line feed goes as KEY=value, one with line feeds as KEY, a line feed, its
  // length as 64-bit little-endian and its bytes, so every value passes byte-exact.
  Status Send(std::span<const JournalField> fields) override;

 private:
  std::string path_;
  UniqueFd fd_;
  std::string datagram_;
};

}  // namespace tolvane::platform::linux_os
