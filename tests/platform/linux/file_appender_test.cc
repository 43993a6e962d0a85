// PosixFileAppender: appends as they are, creates missing files, leaves no part of a failed write.
#include "platform/linux/file_appender.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::PosixFileAppender;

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
  EXPECT_EQ(fakes::FileBytes(path), "Start, [2024/01/02 03:04:05] ,oldStop, [x] ,a\r\n");
}

TEST(FileAppenderTest, CreatesAMissingFile) {
  fakes::TempFolder dir;
  std::string path = dir.File("new.csv");
  PosixFileAppender files;
  EXPECT_TRUE(files.Append(path, std::string("a\0b\r\n", 5)));
  EXPECT_EQ(fakes::FileBytes(path), std::string("a\0b\r\n", 5));
}

TEST(FileAppenderTest, UnwritablePlaceGivesFalseAndSaysWhy) {
  fakes::TempFolder dir;
  std::filesystem::create_directory(dir.File("folder"));
  PosixFileAppender files;
  EXPECT_EQ(files.Append(dir.File("missing-folder/Tolvane.csv"), "x").Message(),
            "No such file or directory");
  EXPECT_EQ(files.Append(dir.File("folder"), "x").Message(), "Is a directory");
  EXPECT_EQ(files.Append("/dev/full", "x").Message(), "it is not a regular file");
}

// What may stand in the log's place: nothing is written through it, and the call never blocks.
struct RefusedCase {
  std::string name;
  // Puts the thing at path; answers a descriptor that must stay open meanwhile, or -1.
  std::function<int(const std::string& path, const std::string& target)> make;
  std::string problem;
};

class RefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, IsNotWrittenThrough) {
  fakes::TempFolder dir;
  fakes::TempFolder elsewhere;
  const std::string path = dir.File("Tolvane.csv");
  const std::string target = elsewhere.File("shadow");
  Write(target, "root:x:0:0::/root:/bin/sh\n");
  const int held = GetParam().make(path, target);
  ASSERT_NE(held, -2) << "cannot make it";
  PosixFileAppender files;
  const Status result = files.Append(path, "Start, [t] ,a\r\n");
  if (held >= 0) close(held);
  EXPECT_FALSE(result.IsOk());
  EXPECT_EQ(result.Message(), GetParam().problem);
  EXPECT_EQ(fakes::FileBytes(target), "root:x:0:0::/root:/bin/sh\n");
  EXPECT_EQ(elsewhere.Entries(), std::set<std::string>{"shadow"});
}

int Link(const std::string& path, const std::string& target) {
  return symlink(target.c_str(), path.c_str()) == 0 ? -1 : -2;
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceOfTheLog, RefusedTest,
    ::testing::Values(RefusedCase{"LinkToAFile", Link, "it is a symbolic link"},
                      RefusedCase{"DanglingLink",  // following it would create the file it names
                                  [](const std::string& path, const std::string& target) {
                                    return Link(path, target + "-new");
                                  },
                                  "it is a symbolic link"},
                      RefusedCase{"FifoWithoutReader",
                                  [](const std::string& path, const std::string&) {
                                    return mkfifo(path.c_str(), 0600) == 0 ? -1 : -2;
                                  },
                                  "it is not a regular file"},
                      RefusedCase{"FifoWithReader",  // a reader would take the record
                                  [](const std::string& path, const std::string&) {
                                    if (mkfifo(path.c_str(), 0600) != 0) return -2;
                                    return open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                                  },
                                  "it is not a regular file"}),
    [](const auto& info) { return info.param.name; });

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
    appended = static_cast<bool>(files.Append(path, "Stop, [t] ,long-name\r\n"));
  }
  EXPECT_FALSE(appended);
  EXPECT_EQ(fakes::FileBytes(path), "Start, [t] ,a\r\n");
}

}  // namespace
}  // namespace tolvane::linux_test
