// LinuxProfile on settings files out of the ordinary: too large to read, with other names, or
// UTF-16 text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/fake_runtime.h"
#include "fakes/ini_files.h"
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
    return profile_.WritePrivateProfileString("Section", key, value, path_).IsOk();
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

// text as UTF-16 with its byte-order mark, the high byte first when big_endian.
std::string Utf16(std::u16string_view text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

class Utf16Test : public OddFileTest, public ::testing::WithParamInterface<bool> {};

// As the Windows profile functions do: the text is read through its byte-order mark, and written
// back in the same encoding, every other character kept.
TEST_P(Utf16Test, IsReadAndWrittenBackInTheSameEncoding) {
  const bool big_endian = GetParam();
  WriteFile(path_, Utf16(u"; \u00e9\r\n[Section]\r\nStart=0\r\nName=\u00e9 \u30c6 \U0001d11e\r\n",
                         big_endian));
  EXPECT_EQ(Read("Start"), "0");
  EXPECT_EQ(Read("Name"), "\u00e9 \u30c6 \U0001d11e");
  EXPECT_TRUE(Write("Start", " 1"));
  EXPECT_TRUE(Write("Stop", " 1"));
  EXPECT_TRUE(profile_.WritePrivateProfileString("New", "k", "\u30c6", path_));
  EXPECT_EQ(ReadFile(path_), Utf16(u"; \u00e9\r\n[Section]\r\nStart= 1\r\nName=\u00e9 \u30c6 "
                                   u"\U0001d11e\r\nStop= 1\r\n[New]\r\nk=\u30c6\r\n",
                                   big_endian));
  EXPECT_TRUE(diagnostics_.warnings.empty());
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, Utf16Test, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// UTF-16 that would not come back the same once decoded: neither read nor written.
TEST_F(OddFileTest, Utf16ThatDoesNotDecodeIsRefused) {
  for (const std::string& content :
       {Utf16(u"[Section]\r\nStart=1\r\n", false) + "x",       // an odd byte at the end
        Utf16(u"[Section]\r\nStart=1\r\n;\xd800\r\n", false),  // half a surrogate pair
        Utf16(u"[Section]\r\nStart=1\r\n;\xdc00\r\n", true)}) {
    WriteFile(path_, content);
    EXPECT_EQ(Read("Start"), kDefault);
    EXPECT_FALSE(Write("Start", " 0"));
    EXPECT_EQ(ReadFile(path_), content);
  }
  EXPECT_EQ(diagnostics_.warnings, Refusal("UTF-16 text that does not decode"));
}

TEST_F(OddFileTest, ValueThatUtf16CannotHoldIsRefused) {
  const std::string content = Utf16(u"[Section]\r\nStart=1\r\n", false);
  WriteFile(path_, content);
  // Not UTF-8: a code page's bytes, the long form of "/", a surrogate's form, a cut sequence.
  for (const char* value : {"\x83\x65", "\xC0\xAF", "\xED\xA0\x80", "\xE3\x83"}) {
    EXPECT_FALSE(Write("Name", value)) << value;
  }
  EXPECT_EQ(ReadFile(path_), content);
  EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"});
}

}  // namespace
}  // namespace tolvane::platform
