// PosixFileAppender: appends as they are, creates missing files, leaves no part of a failed write.
#include "platform/linux/file_appender.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::PosixFileAppender;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileAppenderTest, AppendsAfterTheLastByteWithoutAddingALineEnd) {
  fakes::TempFolder dir;
  std::string path = dir.File("Tolvane.csv");
  Write(path, "Start, [2024/01/02 03:04:05] ,old");  // no line end
  PosixFileAppender files;
  EXPECT_TRUE(files.Append(path, "Stop, [x] ,a\r\n"));
  EXPECT_TRUE(files.Append(path, ""));
  EXPECT_EQ(Contents(path), "Start, [2024/01/02 03:04:05] ,oldStop, [x] ,a\r\n");
}

TEST(FileAppenderTest, CreatesAMissingFile) {
  fakes::TempFolder dir;
  std::string path = dir.File("new.csv");
  PosixFileAppender files;
  EXPECT_TRUE(files.Append(path, std::string("a\0b\r\n", 5)));
  EXPECT_EQ(Contents(path), std::string("a\0b\r\n", 5));
}

TEST(FileAppenderTest, UnwritablePlaceGivesFalse) {
  fakes::TempFolder dir;
  std::filesystem::create_directory(dir.File("folder"));
  PosixFileAppender files;
  EXPECT_FALSE(files.Append(dir.File("missing-folder/Tolvane.csv"), "x"));
  EXPECT_FALSE(files.Append(dir.File("folder"), "x"));  // a folder, not a file
  EXPECT_FALSE(files.Append("/dev/full", "x"));         // a device that is always full
}

// Lowers this process's file size limit for the test's duration, with SIGXFSZ ignored so that a
// write past the limit fails instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_;
};

TEST(FileAppenderTest, WriteCutShortLeavesTheFileAsItWas) {
  fakes::TempFolder dir;
  std::string path = dir.File("Tolvane.csv");
  Write(path, "Start, [t] ,a\r\n");  // 15 bytes
  PosixFileAppender files;
  bool appended;
  {
    FileSizeLimit limit(20);  // room for 5 of the next record's bytes
    appended = files.Append(path, "Stop, [t] ,long-name\r\n");
  }
  EXPECT_FALSE(appended);
  EXPECT_EQ(Contents(path), "Start, [t] ,a\r\n");
}

}  // namespace
}  // namespace tolvane::linux_test
