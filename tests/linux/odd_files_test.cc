// The Linux layer's own files where something odd stands in their place: a log with a second
// name, a lock file that is no regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fakes/temp_folder.h"
#include "platform/linux/file_appender.h"

namespace tolvane::linux_test {
namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Root may write every file: a second name for a file elsewhere, put in the log's place by anyone
// who may create files in its folder, must not take the records there.
TEST(OddLogFileTest, HardLinkIsRefusedForRootLikeASymbolicLink) {
  if (geteuid() != 0) GTEST_SKIP() << "only root's writes reach every file";
  fakes::TempFolder dir;
  fakes::TempFolder elsewhere;
  const std::string path = dir.File("Tolvane.csv");
  const std::string other = elsewhere.File("shadow");
  Write(other, "root:x:0:0::/root:/bin/sh\n");
  ASSERT_EQ(link(other.c_str(), path.c_str()), 0);
  platform::linux_os::PosixFileAppender files;
  const platform::Append_Result result = files.Append(path, "Start, [t] ,a\r\n");
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.problem, "it is a hard link (the file has another name too)");
  EXPECT_EQ(fakes::FileBytes(other), "root:x:0:0::/root:/bin/sh\n");
}

}  // namespace
}  // namespace tolvane::linux_test
