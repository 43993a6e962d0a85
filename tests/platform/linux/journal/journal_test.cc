// The journal's native protocol, sent to a socket of the test's own and parsed back.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "fakes/temp_folder.h"
#include "monitor/journal_sink.h"
#include "platform/linux/journal/native_journal.h"

namespace tolvane {
namespace {

// A datagram socket standing in for journald's, with the reader of its protocol.
class FakeJournald {
 public:
  explicit FakeJournald(std::string path) : path_(std::move(path)) {
    // Datagrams keep their borders, so one recv in Next is exactly one entry.
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    // A constructor can't use ASSERT, so the result is kept for the test to check through Bound().
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~FakeJournald() { close(fd_); }
  bool Bound() const { return bound_; }

  // The fields of the next entry, in the native protocol: KEY=value lines, or KEY, a line feed,
  // a 64-bit little-endian length, the bytes and a line feed.
  std::multimap<std::string, std::string> Next() {
    char buf[65536];
    // Doesn't wait: a local datagram is queued once its send returns. If nothing was sent, n is -1
    // and the result is empty, so a test fails instead of hanging.
    const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    // A multimap keeps repeated keys, so a second MESSAGE smuggled in by a name would show.
    std::multimap<std::string, std::string> fields;
    std::string_view rest(buf, n > 0 ? static_cast<size_t>(n) : 0);
    while (!rest.empty()) {
      // Whichever comes first tells the form: "=" for a plain line, a line feed for a field with a
      // length.
      const size_t end = rest.find_first_of("=\n");
      if (end == std::string_view::npos) {
        // Kept under a key no test expects, so a malformed rest makes the comparison fail.
        fields.emplace("(bad)", rest);
        break;
      }
      const std::string key(rest.substr(0, end));
      if (rest[end] == '=') {
        const size_t line_end = rest.find('\n', end);
        // For "PRIORITY=6" and its line feed, end is 8 and line_end 10: the value is the one byte
        // at 9, and 11 bytes are removed.
        fields.emplace(key, rest.substr(end + 1, line_end - end - 1));
        rest.remove_prefix(line_end + 1);
        continue;
      }
      uint64_t size = 0;
      // Goes from the last length byte to the first, as the lowest comes first. The cast keeps
      // bytes from 0x80 up from turning negative.
      for (int i = 7; i >= 0; --i) size = size << 8 | static_cast<unsigned char>(rest[end + 1 + i]);
      // The value follows the line feed and eight length bytes. For TOLVANE_NAME with 21 bytes,
      // end is 12, the value starts at 21, its line feed is at 42 and the next field at 43.
      fields.emplace(key, rest.substr(end + 9, size));
      EXPECT_EQ(rest[end + 9 + size], '\n');
      rest.remove_prefix(end + 10 + size);
    }
    return fields;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool bound_ = false;
};

TEST(JournalTest, AnEventIsOneEntryWithItsFieldsAndTheNameByteExact) {
  fakes::TempFolder folder;
  FakeJournald journald(folder.File("socket"));
  ASSERT_TRUE(journald.Bound());
  platform::linux_os::NativeJournal journal(folder.File("socket"));
  fakes::FakeEventList fallback;
  fakes::FakeDiagnostics diagnostics;
  monitor::JournalSink sink(journal, fallback, diagnostics);

  // The 21 bytes are the 20 written out plus the literal's closing zero. The line feed would start
  // a forged field if the name were sent as a plain KEY=value line.
  const std::string name = std::string("evil\nMESSAGE=forged\x01", 21);
  const monitor::Change_Event event{monitor::EventKind::Stop, "2026/12/20 13:05:09", name};
  sink.EventReported(event, "<Stop>  [2026/12/20 13:05:09] evil\\x0aMESSAGE=forged\\x01");
  const auto fields = journald.Next();
  const std::multimap<std::string, std::string> expected = {
      {"MESSAGE", "<Stop>  [2026/12/20 13:05:09] evil\\x0aMESSAGE=forged\\x01"},
      {"PRIORITY", "6"},
      {"SYSLOG_IDENTIFIER", "tolvane"},
      {"TOLVANE_EVENT", "Stop"},
      {"TOLVANE_NAME", name},
      {"TOLVANE_TIME", "2026/12/20 13:05:09"},
  };
  // Compares whole maps: the order of fields in the datagram doesn't matter, but a missing, extra
  // or repeated one fails.
  EXPECT_EQ(fields, expected);

  sink.NoteReported("12 programs started and ended too fast to list");
  // Also shows that the event was a single datagram, as a second one would be read here first.
  EXPECT_EQ(journald.Next(), (std::multimap<std::string, std::string>{
                                 {"MESSAGE", "12 programs started and ended too fast to list"},
                                 {"PRIORITY", "5"},
                                 {"SYSLOG_IDENTIFIER", "tolvane"}}));
  EXPECT_TRUE(fallback.lines.empty());
  EXPECT_TRUE(diagnostics.warnings.empty());
}

TEST(JournalTest, WithoutAJournalTheLinesGoToTheOutputAndItIsToldOnce) {
  fakes::TempFolder folder;
  // Nothing is bound at this path, so sending has to fail.
  platform::linux_os::NativeJournal journal(folder.File("no-socket"));
  fakes::FakeEventList fallback;
  fakes::FakeDiagnostics diagnostics;
  monitor::JournalSink sink(journal, fallback, diagnostics);
  const monitor::Change_Event event{monitor::EventKind::Start, "2026/12/20 13:05:09", "vi"};
  sink.EventReported(event, "<Start> [2026/12/20 13:05:09] vi");
  sink.EventReported(event, "<Start> [2026/12/20 13:05:09] vi");
  // Reported twice to tell the two apart: each line reaches the fallback, while the warning comes
  // only with the first.
  EXPECT_EQ(fallback.lines.size(), 2u);
  EXPECT_EQ(diagnostics.warnings.size(), 1u);
}

}  // namespace
}  // namespace tolvane
