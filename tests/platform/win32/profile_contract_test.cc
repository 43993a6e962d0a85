// One table of INI files and calls for every profile layer: the Windows profile functions (under
// Wine in the cross build) and the Linux layer must give the same values and leave the same file.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include "platform/win32/profile_win32.h"
#else
#include "platform/linux/profile_linux.h"
#endif

namespace tolvane::platform {
namespace {

#ifdef _WIN32
using Layer = win32::Win32Profile;
#else
using Layer = LinuxProfile;
#endif

// One call: a read (expect is the value it gives) or a write of value.
struct Call {
  // Put sets this first field to true and Get sets it to false. The test branches on it, because
  // the other fields mean different things for a write and a read.
  bool write = false;
  std::string section;
  std::string key;
  std::string value;  // the written value, or the default text of a read
  // For a read, both the text and the returned length are checked against this. For a write it
  // stays empty and is not looked at.
  std::string expect;
  // The chars handed to a read, the terminating NUL included: with 5, a long value comes back as 4
  // characters. A write uses no buffer, so Put gives 0.
  size_t buffer = 256;
};

// Takes expect before default_text, the reverse of the order in Call, so that a read without a
// default can leave off the last two arguments. The braces fill Call by position: a field added or
// moved there must be followed here and in Put.
Call Get(std::string section, std::string key, std::string expect, std::string default_text = "",
         size_t buffer = 256) {
  return {false, std::move(section), std::move(key), std::move(default_text), std::move(expect),
          buffer};
}

Call Put(std::string section, std::string key, std::string value) {
  return {true, std::move(section), std::move(key), std::move(value), "", 0};
}

// One row: the file's bytes before, the calls made in order on a single Layer, and the bytes
// after. The calls share the file, so a read can check what an earlier write of the same row left.
struct ContractCase {
  const char* name;
  std::optional<std::string> before;  // nullopt: no file
  std::vector<Call> calls;
  std::optional<std::string> after;  // nullopt: still no file
  // The file that the Linux layer leaves where it differs from the Windows functions, on a detail
  // that the settings file leaves open (the blank before a written value, the line ends).
  std::optional<std::string> linux_after = std::nullopt;
};

// Longer than the default buffer of 256, so a read must cut it to 255 characters and the NUL. It
// has to stand above kCases, whose initializers use it.
const std::string kLong(300, 'x');

// ASCII text as UTF-16 with its byte-order mark, the high byte first when big_endian.
std::string Utf16(std::string_view ascii, bool big_endian) {
  // Neither mark holds a zero byte, so the conversion from a C string keeps both of its bytes.
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  // The high byte of an ASCII character is zero: 'S' (0x53) becomes 53 00 in little-endian and 00
  // 53 in big-endian order. The braces make a string of exactly two chars, where a C string would
  // end at the NUL.
  for (const char c : ascii) bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

// The name of a row becomes part of a test name, so it must be unique and hold only letters,
// digits and underscores. The bytes after are compared exactly, so a row that only reads repeats
// its file unchanged.
const ContractCase kCases[] = {
    {"MissingFileReadsAsTheDefault",
     std::nullopt,
     {Get("Section", "Start", ""), Get("Section", "Start", "d", "d")},
     std::nullopt},
    {"FirstSaveMakesTheSectionWithTheFourKeysInOrder",
     std::nullopt,
     {Put("Section", "Start", " 1"), Put("Section", "Stop", " 1"), Put("Section", "Beep", " 0"),
      Put("Section", "Log", " 2"), Get("Section", "Start", "1"), Get("Section", "Log", "2")},
     "[Section]\r\nStart=1\r\nStop=1\r\nBeep=0\r\nLog=2\r\n",
     "[Section]\r\nStart= 1\r\nStop= 1\r\nBeep= 0\r\nLog= 2\r\n"},
    {"AKeyIsReplacedAndEveryOtherLineKept",
     "[Other]\r\nStart=9\r\n[Section]\r\nStart=0\r\nExtra=x\r\n",
     {Put("Section", "Start", "1"), Get("Other", "Start", "9"), Get("Section", "Extra", "x")},
     "[Other]\r\nStart=9\r\n[Section]\r\nStart=1\r\nExtra=x\r\n"},
    {"AMissingKeyGoesAfterTheLastKeyOfItsSection",
     "[Section]\r\nStart=1\r\n[Other]\r\nk=v\r\n",
     {Put("Section", "Log", "0")},
     "[Section]\r\nStart=1\r\nLog=0\r\n[Other]\r\nk=v\r\n"},
    {"AMissingSectionGoesAtTheEnd",
     "[Other]\r\nk=v\r\n",
     {Put("Section", "Beep", "1")},
     "[Other]\r\nk=v\r\n[Section]\r\nBeep=1\r\n"},
    {"NamesMatchRegardlessOfCaseAndKeepTheirSpelling",
     "[SECTION]\r\nSTART=2\r\n",
     {Get("section", "start", "2"), Put("Section", "Start", "0")},
     "[SECTION]\r\nSTART=0\r\n"},
    {"BlanksAroundNamesAndValuesAndOneQuotePairDoNotCount",
     "[Section]\r\n  Start  =   \"1\"  \r\nStop= 2 \r\n",
     {Get("Section", "Start", "1"), Get("Section", "Stop", "2")},
     "[Section]\r\n  Start  =   \"1\"  \r\nStop= 2 \r\n"},
    {"AnEmptyValueIsEmptyNotTheDefault",
     "[Section]\r\nStart=\r\n",
     {Get("Section", "Start", "", "d")},
     "[Section]\r\nStart=\r\n"},
    {"ALongValueIsCutToTheBuffer",
     "[Section]\r\nStart=" + kLong + "\r\n",
     {Get("Section", "Start", std::string(255, 'x')), Get("Section", "Start", "xxxx", "", 5)},
     "[Section]\r\nStart=" + kLong + "\r\n"},
    {"TheFirstOfTwoEqualSectionsAndKeysCounts",
     "[Section]\r\nStart=1\r\nStart=2\r\n[Section]\r\nStart=3\r\n",
     {Get("Section", "Start", "1")},
     "[Section]\r\nStart=1\r\nStart=2\r\n[Section]\r\nStart=3\r\n"},
    {"CommentLinesAreKeptAndHoldNoKey",
     "; options\r\n[Section]\r\n;Start=0\r\nStop=0\r\n",
     {Get("Section", "Start", ""), Put("Section", "Stop", "1")},
     "; options\r\n[Section]\r\n;Start=0\r\nStop=1\r\n"},
    {"ALastLineWithoutLineEndGetsOneBeforeTheNewKey",
     "[Section]\r\nStart=1",
     {Put("Section", "Stop", "1")},
     "[Section]\r\nStart=1\r\nStop=1\r\n"},
    {"AFileWithLfLineEndsIsReadAndWritten",
     "[Section]\nStart=1\n",
     {Get("Section", "Start", "1"), Put("Section", "Stop", "1"), Get("Section", "Stop", "1")},
     "[Section]\r\nStart=1\r\nStop=1\r\n"},
    {"AUtf16LittleEndianFileIsReadAndWrittenInUtf16",
     Utf16("[Section]\r\nStart=0\r\nName=x\r\n", false),
     {Get("Section", "Start", "0"), Put("Section", "Start", "1"), Put("Section", "Stop", "1"),
      Put("New", "k", "v"), Get("Section", "Stop", "1")},
     Utf16("[Section]\r\nStart=1\r\nName=x\r\nStop=1\r\n[New]\r\nk=v\r\n", false)},
    {"AUtf16BigEndianFileIsReadAndWrittenInUtf16",
     Utf16("[Section]\r\nStart=0\r\n", true),
     {Get("Section", "Start", "0"), Put("Section", "Log", "2"), Get("Section", "Log", "2")},
     Utf16("[Section]\r\nStart=0\r\nLog=2\r\n", true)},
    {"NamesAndValuesWithBlanksInside",
     "[My Section]\r\nmy key=a b\r\n",
     {Get("My Section", "my key", "a b"), Put("My Section", "my key", "c  d ")},
     "[My Section]\r\nmy key=c  d \r\n"},
};

// Binary mode keeps CR LF as two bytes on Windows, so line ends are compared as they stand. A file
// that cannot be opened gives the same empty string as an empty file.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ProfileContractTest : public ::testing::TestWithParam<ContractCase> {
 protected:
  void SetUp() override {
    std::random_device random;
    // Two random numbers keep apart the folders of tests that run at the same time in different
    // processes.
    folder_ = std::filesystem::temp_directory_path() /
              ("tolvane-contract-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directory(folder_);
  }
  void TearDown() override {
    // With an error code remove_all does not throw, so a file that cannot be deleted does not fail
    // the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path folder_;
};

TEST_P(ProfileContractTest, GivesTheValuesAndLeavesTheFile) {
  const ContractCase& c = GetParam();
  const std::filesystem::path file = folder_ / "Tolvane.ini";
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the layer opens it.
  if (c.before) std::ofstream(file, std::ios::binary) << *c.before;
  Layer layer;
  const std::string path = file.string();
  for (const Call& call : c.calls) {
    if (call.write) {
      EXPECT_TRUE(layer.WritePrivateProfileString(call.section, call.key, call.value, path))
          << call.key;
      continue;
    }
    std::vector<char> buffer(call.buffer, '\0');
    const size_t length =
        layer.GetPrivateProfileString(call.section, call.key, call.value, buffer, path);
    // The buffer is read up to its first NUL, so the layer must end the value inside the buffer.
    EXPECT_EQ(std::string(buffer.data()), call.expect) << call.section << "/" << call.key;
    // The length leaves out the NUL: the long value read into 5 chars gives "xxxx" and 4.
    EXPECT_EQ(length, call.expect.size()) << call.section << "/" << call.key;
  }
#ifndef _WIN32
  // These bytes take the place of after, and the return skips the comparison below, which the same
  // file could not pass: "Start= 1" here against "Start=1" there.
  if (c.linux_after) {
    EXPECT_EQ(ReadBytes(file), *c.linux_after);
    return;
  }
#endif
  if (c.after) {
    EXPECT_EQ(ReadBytes(file), *c.after);
  } else {
    // Reading a missing file must not create it.
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

// Replacing a key and adding one must both report failure. This test borrows only the folder of
// the fixture: under TEST_F there is no parameter, so GetParam must not be called.
TEST_F(ProfileContractTest, AReadOnlyFileIsReadAndNotWritten) {
  const std::filesystem::path file = folder_ / "Tolvane.ini";
  const std::string before = "[Section]\r\nStart=2\r\n";
  std::ofstream(file, std::ios::binary) << before;
  std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
  // Opening for append probes the permission without emptying the file. Root passes it on Linux
  // whatever the mode bits say, and then the writes below would succeed.
  if (std::ofstream(file, std::ios::app)) {
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this user may write read-only files (root)";
  }
  Layer layer;
  const std::string path = file.string();
  EXPECT_FALSE(layer.WritePrivateProfileString("Section", "Start", "1", path));
  EXPECT_FALSE(layer.WritePrivateProfileString("Section", "Log", "1", path));
  std::array<char, 256> buffer{};
  layer.GetPrivateProfileString("Section", "Start", "", buffer, path);
  EXPECT_EQ(std::string(buffer.data()), "2");
  // Write permission comes back before TearDown, since Windows refuses to delete a read-only file.
  // The checks above are EXPECT and not ASSERT, so a failure still reaches this line.
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadBytes(file), before);
}

// The row's name ends the test's name, as in
// Table/ProfileContractTest.GivesTheValuesAndLeavesTheFile/MissingFileReadsAsTheDefault, so that
// one row can be run by a filter.
INSTANTIATE_TEST_SUITE_P(Table, ProfileContractTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvane::platform
