// Parsing of /proc/PID/stat lines, names with "(" and ")" of their own included.
#include "platform/linux/proc_stat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tolvane::linux_test {
namespace {

using platform::linux_os::ParseStat;

// Each row pairs a raw stat line with the fields it must yield, and one parameterised test runs
// ParseStat over all of them. Rows with parses false carry blank expectations that are not
// compared. A start_time of 0 switches off the check of both start_time and start_code, which is
// why most rows leave them out.
struct StatCase {
  std::string name;
  std::string line;
  bool parses;
  std::string comm;
  char state;
  uint64_t flags;
  int64_t threads;
  uint64_t start_time = 0;
  uint64_t start_code = 0;
};

// The kernel's fields 4 to 8, 10 to 19 and the tail after 20, around the ones that matter.
std::string Line(const std::string& head, const std::string& state, const std::string& flags,
                 const std::string& threads) {
  // Counted from the pid as field 1, threads lands in field 20, 777 in field 22 (start time) and
  // 94000000000000 in field 26 (start code).
  return head + " " + state + " 1 2 3 0 -1 " + flags + " 1 2 3 4 5 6 7 8 20 0 " + threads +
         " 0 777 8192 2 18446744073709551615 94000000000000 94000000004096\n";
}

std::vector<StatCase> Cases() {
  // The name ends at the last ")", so "7 (a) (b) c) D" gives "a) (b) c" and state D. A line may
  // stop at field 22, leaving start_code 0, but one that stops at field 20 does not parse.
  return {
      {"Ordinary", Line("42 (bash)", "S", "4194304", "1"), true, "bash", 'S', 4194304, 1, 777,
       94000000000000},
      {"KernelThread", Line("2 (kthreadd)", "S", "2129984", "1"), true, "kthreadd", 'S', 2129984,
       1},
      {"ParensInName", Line("7 (a) (b) c)", "D", "0", "12"), true, "a) (b) c", 'D', 0, 12},
      {"NewlineAndBlanksInName", Line("7 ( x\ny )", "R", "0", "3"), true, " x\ny ", 'R', 0, 3},
      {"EmptyName", Line("7 ()", "Z", "0", "1"), true, "", 'Z', 0, 1},
      {"StartTimeLastField", "7 (x) S 1 2 3 0 -1 0 1 2 3 4 5 6 7 8 20 0 5 0 18446744073709551615\n",
       true, "x", 'S', 0, 5, 18446744073709551615u},
      {"NoStartTime", "7 (x) S 1 2 3 0 -1 0 1 2 3 4 5 6 7 8 20 0 5\n", false, "", 0, 0, 0},
      {"CutShort", "7 (x) S 1 2 3 0 -1 0 1 2", false, "", 0, 0, 0},
      {"NoClosingParen", "7 (x S 1 2 3 0 -1 0 1 2 3 4 5 6 7 8 20 0 1\n", false, "", 0, 0, 0},
      {"BadFlags", Line("7 (x)", "S", "4x", "1"), false, "", 0, 0, 0},
      {"LongState", Line("7 (x)", "SS", "0", "1"), false, "", 0, 0, 0},
      {"Empty", "", false, "", 0, 0, 0},
  };
}

class ParseStatTest : public testing::TestWithParam<StatCase> {};

TEST_P(ParseStatTest, TakesNameStateFlagsThreadsAndStartTime) {
  const StatCase& c = GetParam();
  auto fields = ParseStat(c.line);
  ASSERT_EQ(fields.has_value(), c.parses);
  // A refused line has no fields to look into.
  if (!c.parses) return;
  EXPECT_EQ(fields->comm, c.comm);
  EXPECT_EQ(fields->state, c.state);
  EXPECT_EQ(fields->flags, c.flags);
  EXPECT_EQ(fields->num_threads, c.threads);
  if (c.start_time != 0) {
    EXPECT_EQ(fields->start_time, c.start_time);
    EXPECT_EQ(fields->start_code, c.start_code);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseStatTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ParseStatTest, KernelThreadFlag) {
  // Of the two values only 2129984 has bit 0x200000 set, the kernel's PF_KTHREAD.
  EXPECT_TRUE(ParseStat(Line("2 (k)", "I", "2129984", "1"))->IsKernelThread());   // 0x208040
  EXPECT_FALSE(ParseStat(Line("9 (u)", "S", "4194560", "1"))->IsKernelThread());  // 0x400100
}

}  // namespace
}  // namespace tolvane::linux_test
