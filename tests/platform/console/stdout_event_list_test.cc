// The terminal mode's output: made non-blocking without touching what other processes share,
// and lines that a slow or gone reader does not take left out whole, counted and told.
#include "platform/console/stdout_event_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_runtime.h"
#include "platform/console/own_output.h"

namespace tolvane::platform::console {
namespace {

// A descriptor as a parent hands it over: others hold its open file description too.
struct Handed {
  int shared = -1;  // the others' descriptor (the parent's), or -1
  int given = -1;   // the program's: a duplicate of shared
  int other = -1;   // a pipe's or socket pair's other end
};

struct WayCase {
  std::string name;
  std::function<Handed()> make;
  OutputWay way;
  friend void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }
};

Handed Duplicated(int shared, int other = -1) { return {shared, dup(shared), other}; }

class OwnNonBlockingTest : public ::testing::TestWithParam<WayCase> {};

TEST_P(OwnNonBlockingTest, TheOthersDescriptionStaysAsItWas) {
  const Handed fds = GetParam().make();
  ASSERT_GE(fds.given, 0);
  const int before = fcntl(fds.shared, F_GETFL);
  EXPECT_EQ(OwnNonBlocking(fds.given), GetParam().way);
  EXPECT_EQ(fcntl(fds.shared, F_GETFL), before);
  if (GetParam().way == OutputWay::kOwnNonBlocking) {
    EXPECT_NE(fcntl(fds.given, F_GETFL) & O_NONBLOCK, 0);
    // Still the same pipe: what the program writes, its reader reads.
    ASSERT_EQ(WriteNow(fds.given, GetParam().way, "x\n"), 2);
    char got[2] = {};
    EXPECT_EQ(read(fds.other, got, 2), 2);
    EXPECT_EQ(std::string(got, 2), "x\n");
  }
  for (const int fd : {fds.shared, fds.given, fds.other}) {
    if (fd >= 0) close(fd);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnNonBlockingTest,
                         ::testing::ValuesIn(std::vector<WayCase>{
                             {"Pipe",
                              [] {
                                int p[2];
                                if (pipe(p) != 0) return Handed{};
                                return Duplicated(p[1], p[0]);
                              },
                              OutputWay::kOwnNonBlocking},
                             {"Socket",
                              [] {
                                int s[2];
                                if (socketpair(AF_UNIX, SOCK_STREAM, 0, s) != 0) return Handed{};
                                return Duplicated(s[0], s[1]);
                              },
                              OutputWay::kSocket},
                             {"RegularFile",
                              [] {
                                std::FILE* file = std::tmpfile();
                                return file ? Duplicated(fileno(file)) : Handed{};
                              },
                              OutputWay::kFile},
                             {"DevNull", [] { return Duplicated(open("/dev/null", O_WRONLY)); },
                              OutputWay::kPolled},
                             {"ReadingEndOfAPipe",
                              [] {
                                int p[2];
                                if (pipe(p) != 0) return Handed{};
                                return Duplicated(p[0], p[1]);
                              },
                              OutputWay::kPolled},
                         }),
                         [](const auto& info) { return info.param.name; });

// A pipe of one page whose reader reads only when the test says, and the list on its writing
// end, with room for 1000 bytes to wait.
class StdoutEventListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // as the terminal mode has it
    ASSERT_EQ(pipe2(fds_, O_CLOEXEC), 0);
    fcntl(fds_[1], F_SETPIPE_SZ, 4096);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    ASSERT_EQ(OwnNonBlocking(fds_[1]), OutputWay::kOwnNonBlocking);
    list_.emplace(fds_[1], OutputWay::kOwnNonBlocking, diagnostics_, 1000);
  }
  void TearDown() override {
    for (const int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

  // Everything the pipe holds now.
  std::string ReadAll() {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    return text;
  }

  int fds_[2] = {-1, -1};
  fakes::FakeDiagnostics diagnostics_;
  std::optional<StdoutEventList> list_;
};

// "line 007 ........": 50 bytes with its line feed.
std::string Line(int number) {
  char text[64];
  std::snprintf(text, sizeof text, "line %03d %040d", number, 0);
  return text;
}

TEST_F(StdoutEventListTest, ASlowReaderLosesWholeLinesThatAreToldOnceItCatchesUp) {
  constexpr int kLines = 200;  // 10000 bytes: more than the pipe and the room to wait take
  for (int i = 0; i < kLines; ++i) list_->AppendLine(Line(i));
  EXPECT_TRUE(diagnostics_.warnings.empty());

  std::string received = ReadAll();
  list_->Flush();  // what waited now fits in the pipe
  received += ReadAll();
  int count = 0, last = -1;
  for (size_t at = 0; at < received.size(); at += 50, ++count) {
    const std::string line = received.substr(at, 50);
    ASSERT_EQ(line.substr(0, 5), "line ") << line;
    ASSERT_EQ(line.back(), '\n') << line;
    const int number = std::stoi(line.substr(5, 3));
    EXPECT_GT(number, last);  // in order, each once
    last = number;
  }
  EXPECT_GT(count, 0);
  EXPECT_LT(count, kLines);
  EXPECT_EQ(diagnostics_.warnings,
            std::vector<std::string>{std::to_string(kLines - count) +
                                     " lines left out of standard output, which did not take "
                                     "them in time"});

  // The reader keeps up again: nothing more is left out, nor told.
  list_->AppendLine("after");
  EXPECT_EQ(ReadAll(), "after\n");
  list_->Finish();
  EXPECT_EQ(diagnostics_.warnings.size(), 1u);
}

TEST_F(StdoutEventListTest, LinesForAReaderThatIsGoneAreToldAtTheEnd) {
  close(fds_[0]);
  fds_[0] = -1;
  list_->AppendLine(Line(1));
  EXPECT_TRUE(diagnostics_.warnings.empty());
  list_->Finish();
  EXPECT_EQ(diagnostics_.warnings,
            std::vector<std::string>{
                "1 line left out of standard output, which did not take it in time"});
}

TEST_F(StdoutEventListTest, WhatWaitsAtTheEndIsToldAsLeftOut) {
  for (int i = 0; i < 100; ++i) list_->AppendLine(Line(i));  // 5000 bytes: 4096 fit
  list_->Finish();
  const std::string received = ReadAll();
  EXPECT_EQ(received.size(), 4050u);  // the whole lines that fit in the page
  EXPECT_EQ(diagnostics_.warnings,
            std::vector<std::string>{std::to_string(100 - received.size() / 50) +
                                     " lines left out of standard output, which did not take "
                                     "them in time"});
}

}  // namespace
}  // namespace tolvane::platform::console
