// LinuxProfile on settings files out of the ordinary: too large to read, with other names,
// UTF-16 text, and writes held back until they are committed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "fakes/fake_runtime.h"
#include "ini_files.h"
#include "platform/linux/profile_linux.h"

namespace tolvane::platform {
namespace {

using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

constexpr const char* kDefault = "(default)";
constexpr std::size_t kMiB = std::size_t{1} << 20;
const std::string kHead = "[Section]\r\nStart=1\r\n";

class OddFileTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& key) {
    std::array<char, 256> buffer{};
    profile_.GetPrivateProfileString("Section", key, kDefault, buffer, path_);
    return buffer.data();
  }
  bool Write(const std::string& key, const std::string& value) {
    return profile_.WritePrivateProfileString("Section", key, value, path_);
  }
  // The one line that tells why the file is neither read nor written.
  std::vector<std::string> Refusal(const std::string& what) const {
    return {"the settings file " + path_ + " is " + what +
            ": it is not read and the options are not saved"};
  }

  TempFolder folder_;
  std::string path_ = folder_.File("Tolvane.ini");
  fakes::FakeDiagnostics diagnostics_;
  LinuxProfile profile_{&diagnostics_};
};

// A settings file of the given size: a section with a key, then a comment that fills it up (or,
// sparse, a hole).
struct SizeCase {
  std::string name;
  off_t size;
  bool sparse;
  bool read;  // whether the file is read and written as any other
};

class FileSizeTest : public OddFileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FileSizeTest, AFileOverOneMiBIsNeitherReadNorWritten) {
  if (GetParam().sparse) {
    WriteFile(path_, kHead);
    ASSERT_EQ(::truncate(path_.c_str(), GetParam().size), 0);
  } else {
    WriteFile(path_, kHead + ";" + std::string(GetParam().size - kHead.size() - 3, 'x') + "\r\n");
  }
  struct stat before {};
  ASSERT_EQ(::stat(path_.c_str(), &before), 0);
  ASSERT_EQ(before.st_size, GetParam().size);

  EXPECT_EQ(Read("Start"), GetParam().read ? "1" : kDefault);
  EXPECT_EQ(Write("Start", "0"), GetParam().read);  // the same size: a file of 1 MiB stays one

  struct stat after {};
  ASSERT_EQ(::stat(path_.c_str(), &after), 0);
  if (GetParam().read) {
    EXPECT_EQ(Read("Start"), "0");
    EXPECT_TRUE(diagnostics_.warnings.empty());
    return;
  }
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, before.st_size);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"});
  EXPECT_EQ(diagnostics_.warnings, Refusal("larger than 1 MiB"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileSizeTest,
                         ::testing::Values(SizeCase{"OneMiBIsRead", kMiB, false, true},
                                           SizeCase{"OneByteMoreIsNot", kMiB + 1, false, false},
                                           SizeCase{"SparseGigabyte", off_t{1} << 30, true, false}),
                         [](const auto& info) { return info.param.name; });

// Root may write every file: a second name for a file elsewhere, put in the settings file's place,
// must not take root's save there, nor bring that file's lines into the options.
TEST_F(OddFileTest, HardLinkIsRefusedForRootLikeASymbolicLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root's writes reach every file";
  TempFolder elsewhere;
  const std::string other = elsewhere.File("shadow");
  const std::string content = "[Section]\nStart=0\n";
  WriteFile(other, content);
  ASSERT_EQ(::link(other.c_str(), path_.c_str()), 0);

  EXPECT_EQ(Read("Start"), kDefault);
  EXPECT_FALSE(Write("Start", " 1"));
  EXPECT_FALSE(Write("Stop", " 1"));

  EXPECT_EQ(ReadFile(other), content);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"});
  EXPECT_EQ(diagnostics_.warnings, Refusal("a hard link (the file has another name too)"));
}

}  // namespace
}  // namespace tolvane::platform
