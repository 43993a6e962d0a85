// The name read at an exec event is the name the look gives the same process.
#include "platform/linux/proc_events/exec_name.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/fake_proc.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::ProcessNamer;
using platform::linux_os::ReadExecName;

// Builds a fake /proc holding one process for each case, opens its root as a directory descriptor
// and checks both the result and the name that ReadExecName gives for pid 4321. The cases differ
// in what can be read of the process: its executable link, its argv or just its command name.
struct ExecNameCase {
  std::string name;
  std::string comm;
  Exe exe;
  std::string exe_target;  // relative to the fake root when it names a file made there
  std::string cmdline;
  bool named;
  std::string expected;
};

class ExecNameTest : public testing::TestWithParam<ExecNameCase> {};

TEST_P(ExecNameTest, NamesAsTheLookDoes) {
  const ExecNameCase& c = GetParam();
  FakeProc proc;
  FakeProcess p;
  p.pid = 4321;
  p.comm = c.comm;
  p.exe = c.exe;
  // AddFile makes the target exist, so the ending of "bin/x (deleted)" belongs to a real file's
  // name and must stay.
  p.exe_target = c.exe_target.empty() ? "" : proc.AddFile(c.exe_target);
  p.cmdline = c.cmdline;
  proc.Add(p);
  const int proc_fd = open(proc.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(proc_fd, 0);
  ProcessNamer namer;
  std::string name;
  EXPECT_EQ(ReadExecName(proc_fd, 4321, namer, name), c.named);
  EXPECT_EQ(name, c.expected);
  EXPECT_FALSE(ReadExecName(proc_fd, 9999, namer, name)) << "a process that is gone";
  close(proc_fd);
}

// The explicit lengths keep the NULs inside argv: 35 bytes of path, a NUL, 6 of --flag and a NUL
// make 43. There comm is the file name's first 15 bytes, so the longer argv name is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecNameTest,
    testing::ValuesIn(std::vector<ExecNameCase>{
        {"ExecutableFileName", "tool", Exe::kLink, "opt/app/tool", "", true, "tool"},
        {"FileNamedLikeADeletedOneKeepsItsName", "x (deleted)", Exe::kLink, "bin/x (deleted)", "",
         true, "x (deleted)"},
        {"LongArgvNameWhenTheExecutableCannotBeRead", "a-long-program-", Exe::kUnreadable, "",
         std::string("/opt/x/a-long-program-name-dumpflip\0--flag\0", 43), true,
         "a-long-program-name-dumpflip"},
        {"CommandNameWhenArgvNamesAnotherProgram", "bash", Exe::kUnreadable, "",
         std::string("-bash\0", 6), true, "bash"},
        {"CommandNameWhenTheExecutableIsGone", "ending", Exe::kMissing, "", "", true, "ending"},
    }),
    [](const testing::TestParamInfo<ExecNameCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tolvane::linux_test
