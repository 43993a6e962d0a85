// LinuxProfile against real files in a temporary folder: the INI text it reads and writes.
#include "platform/linux/profile_linux.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_runtime.h"
#include "fakes/ini_files.h"
#include "platform/linux/profile_file.h"

namespace tolvane::platform {
namespace {

using settings_test::ModeOf;
using settings_test::ReadFile;
using settings_test::TempFolder;
using settings_test::WriteFile;

// The tests put a file or an obstacle into a temporary folder, call LinuxProfile to read or write
// it, then compare the returned text, the file's bytes and, where it matters, the folder's
// entries, mode, owner or inode. Tables cover parsing and editing; single tests cover permissions,
// broken-off writes and leftovers. Process-wide state such as the umask and the size limit is put
// back before the results are checked, and rights are dropped only in a child process. This
// default text stands in no test file, so getting it back means that the key was not found.
constexpr const char* kDefault = "(default)";

// GoogleTest builds a new fixture for each test, so no test sees the folder or the profile of
// another.
class ProfileFileTest : public ::testing::Test {
 protected:
  std::string Read(const std::string& section, const std::string& key) {
    // Zero-filled, so the text handed back ends somewhere even if the call wrote nothing. Values
    // longer than 255 bytes come back cut.
    std::array<char, 256> buffer{};
    profile_.GetPrivateProfileString(section, key, kDefault, buffer, path_);
    return buffer.data();
  }
  bool Write(const std::string& section, const std::string& key, const std::string& value) {
    return profile_.WritePrivateProfileString(section, key, value, path_).IsOk();
  }
  // Nothing but the settings file is left in the folder: no temporary file remains.
  void ExpectOnlyTheFile() { EXPECT_EQ(folder_.Entries(), std::set<std::string>{"Tolvane.ini"}); }

  TempFolder folder_;
  // Built from folder_, which therefore has to be declared before it. Tests may point it elsewhere
  // before they call Read or Write.
  std::string path_ = folder_.File("Tolvane.ini");
  LinuxProfile profile_;
};

// Rows whose key must not be found expect kDefault; an empty expected text means that the key is
// there with an empty value.
struct ReadCase {
  std::string name;
  std::optional<std::string> file;  // nothing: no file
  std::string section;
  std::string key;
  std::string expected;
};

class ReadTest : public ProfileFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTest, GivesTheValue) {
  // Without a file text the path stays absent, which is a case of its own and not the same as an
  // empty file.
  if (GetParam().file) WriteFile(path_, *GetParam().file);
  EXPECT_EQ(Read(GetParam().section, GetParam().key), GetParam().expected);
}

// Blanks are dropped before quotes: " \tStart  = \t1 2  " gives "1 2", while a quoted " 1 " keeps
// its inner blanks. Only the first "=" splits the line, so "Start=a=b" gives "a=b". Bytes above
// 0x7F come back unchanged, whatever their encoding.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadTest,
    ::testing::ValuesIn(std::vector<ReadCase>{
        {"NoFileGivesTheDefault", std::nullopt, "Section", "Start", kDefault},
        {"PlainKey", "[Section]\r\nStart=1\r\n", "Section", "Start", "1"},
        {"NamesMatchRegardlessOfCase", "[SECTION]\r\nsTaRt=1\r\n", "Section", "Start", "1"},
        {"BlanksAroundNamesAndValueDropped", "[ Section ]\r\n \tStart  = \t1 2  \r\n", "Section",
         "Start", "1 2"},
        {"QuotedValueLosesItsQuotes", "[Section]\r\nStart=\" 1 \"\r\n", "Section", "Start", " 1 "},
        {"EmptyValueIsNotTheDefault", "[Section]\r\nStart=\r\n", "Section", "Start", ""},
        {"SemicolonCommentIsNoKey", "[Section]\r\n;Start=1\r\n", "Section", "Start", kDefault},
        {"HashCommentIsNoKey", "[Section]\r\n#Start=1\r\n", "Section", "Start", kDefault},
        {"LineWithoutEqualsIsNoKey", "[Section]\r\nStart\r\n", "Section", "Start", kDefault},
        {"KeyOfAnotherSectionIsNotSeen", "[Other]\r\nStart=1\r\n[Section]\r\nStop=1\r\n", "Section",
         "Start", kDefault},
        {"KeyBeforeAnySectionIsNotSeen", "Start=1\r\n[Section]\r\n", "Section", "Start", kDefault},
        {"FirstOfTwoEqualKeysCounts", "[Section]\r\nStart=1\r\nstart=2\r\n", "Section", "Start",
         "1"},
        {"ValueMayHoldEquals", "[Section]\r\nStart=a=b\r\n", "Section", "Start", "a=b"},
        {"LineFeedOnlyLineEnds", "[Section]\nStart=1\nStop=0\n", "Section", "Stop", "0"},
        {"LastLineWithoutLineEnd", "[Section]\r\nStart=1", "Section", "Start", "1"},
        {"ByteOrderMarkBeforeTheFirstSection", "\xEF\xBB\xBF[Section]\r\nStart=1\r\n", "Section",
         "Start", "1"},
        {"JapaneseCodePageBytesKept", "[Section]\r\nName=\x83\x65\x83\x58\x83\x67\r\n", "Section",
         "Name", "\x83\x65\x83\x58\x83\x67"},
        {"Utf8BytesKept", "[\xE8\xA8\xAD\xE5\xAE\x9A]\r\nName=\xE3\x83\x86\r\n",
         "\xE8\xA8\xAD\xE5\xAE\x9A", "Name", "\xE3\x83\x86"},
    }),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST_F(ProfileFileTest, LongValueIsCutToTheBufferLessOne) {
  // 1 + 298 + 1 = 300 bytes, more than the buffer holds. The closing x keeps the blanks from being
  // trimmed as trailing ones, so the cut falls among them.
  const std::string value = "1" + std::string(298, ' ') + "x";
  WriteFile(path_, "[Section]\r\nStart=" + value + "\r\n");
  std::array<char, 256> buffer;
  // Filled with a visible character, because a zeroed buffer would hide a missing terminator.
  buffer.fill('#');
  // The count leaves out the terminator: 256 bytes of room give 255 of text, here the "1" and 254
  // blanks.
  EXPECT_EQ(profile_.GetPrivateProfileString("Section", "Start", "", buffer, path_), 255u);
  EXPECT_EQ(std::string(buffer.data()), value.substr(0, 255));

  // Room for the terminator alone: the text is empty and the count 0.
  char one = '#';
  EXPECT_EQ(profile_.GetPrivateProfileString("Section", "Start", "", {&one, 1}, path_), 0u);
  EXPECT_EQ(one, '\0');
  // With no room at all not even the terminator can be stored, and the count is again 0.
  EXPECT_EQ(profile_.GetPrivateProfileString("Section", "Start", "", {}, path_), 0u);
}

TEST_F(ProfileFileTest, FolderInPlaceOfTheFileReadsAsMissingAndIsNotWritten) {
  // A folder can be opened for reading on Linux, but reading from it fails, so this is a different
  // case from a missing file.
  ASSERT_EQ(::mkdir(path_.c_str(), 0700), 0);
  EXPECT_EQ(Read("Section", "Start"), kDefault);
  EXPECT_FALSE(Write("Section", "Start", " 1"));
}

// Every row with stored set must write a value that reads back as "1", since the test checks for
// exactly that; " 1" qualifies because reading drops the blank. A refused row repeats its old text
// in after, or has "(no file)" when there was none.
struct WriteCase {
  std::string name;
  std::optional<std::string> before;  // nothing: no file
  std::string section;
  std::string key;
  std::string value;
  bool stored;
  std::string after;
};

class WriteTest : public ProfileFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, GivesTheFile) {
  if (GetParam().before) WriteFile(path_, *GetParam().before);
  EXPECT_EQ(Write(GetParam().section, GetParam().key, GetParam().value), GetParam().stored);
  // The placeholder lets a row expect that no file exists, as when a refused write must not create
  // one.
  EXPECT_EQ(ReadFile(path_).value_or("(no file)"), GetParam().after);
  if (GetParam().stored) {
    EXPECT_EQ(Read(GetParam().section, GetParam().key), "1");
  }
  // Skipped for a refused write without an earlier file, because the folder is then empty and the
  // check would fail.
  if (GetParam().before || GetParam().stored) ExpectOnlyTheFile();
}

// Replacing a value keeps the indent and the key's spelling but drops the blanks before "=": "
// sTART = 0 " becomes "  sTART= 1". A new key goes after the last non-blank line of its section,
// so behind ";end" and ahead of the empty line. A real change turns all line ends into CR LF,
// while an equal value leaves even a file with bare line feeds as it is.
INSTANTIATE_TEST_SUITE_P(
    Files, WriteTest,
    ::testing::ValuesIn(std::vector<WriteCase>{
        {"NoFileIsCreated", std::nullopt, "Section", "Start", " 1", true,
         "[Section]\r\nStart= 1\r\n"},
        {"ValueReplacedKeepingTheKeysSpelling",
         "; note\r\n[other]\r\nStart=9\r\n[SECTION]\r\n  sTART = 0 \r\nStop=0\r\n", "Section",
         "Start", " 1", true,
         "; note\r\n[other]\r\nStart=9\r\n[SECTION]\r\n  sTART= 1\r\nStop=0\r\n"},
        {"MissingKeyAfterTheLastLineOfItsSection",
         "[Section]\r\nStart=0\r\n;end\r\n\r\n[Other]\r\nx=1\r\n", "Section", "Stop", "1", true,
         "[Section]\r\nStart=0\r\n;end\r\nStop=1\r\n\r\n[Other]\r\nx=1\r\n"},
        {"MissingKeyInASectionWithOnlyItsHeader", "[Section]\r\n[Other]\r\n", "Section", "Stop",
         "1", true, "[Section]\r\nStop=1\r\n[Other]\r\n"},
        {"MissingSectionAtTheEnd", ";c\r\n[Other]\r\nx=1\r\n", "Section", "Start", "1", true,
         ";c\r\n[Other]\r\nx=1\r\n[Section]\r\nStart=1\r\n"},
        {"LastLineWithoutLineEndIsEndedFirst", "[Section]\r\nStart=0", "Section", "Stop", "1", true,
         "[Section]\r\nStart=0\r\nStop=1\r\n"},
        {"SameValueLeavesLineFeedFileAsItIs", "[Section]\nStart= 1\n", "Section", "Start", " 1",
         true, "[Section]\nStart= 1\n"},
        {"LineFeedOnlyFileIsWrittenWithCrLf", "[Section]\nStart=0\n", "Section", "Stop", "1", true,
         "[Section]\r\nStart=0\r\nStop=1\r\n"},
        {"ByteOrderMarkKept", "\xEF\xBB\xBF[Section]\r\nStart=0\r\n", "Section", "Start", "1", true,
         "\xEF\xBB\xBF[Section]\r\nStart=1\r\n"},
        {"ValueWithALineBreakIsRefused", "[Section]\r\nStart=0\r\n", "Section", "Start", "1\r\nx",
         false, "[Section]\r\nStart=0\r\n"},
        {"KeyWithEqualsIsRefused", "[Section]\r\n", "Section", "a=b", "1", false, "[Section]\r\n"},
        {"SectionWithBracketIsRefused", std::nullopt, "a]b", "Start", "1", false, "(no file)"},
    }),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST_F(ProfileFileTest, ValueBytesAreWrittenAsTheyAre) {
  // 0xFF cannot occur in UTF-8, so this value would not survive being decoded and encoded again on
  // its way to the file.
  const std::string value = "\x83\x65\x83\x58\x83\x67 \xE3\x83\x86\xFF";
  ASSERT_TRUE(Write("Section", "Name", value));
  EXPECT_EQ(ReadFile(path_), "[Section]\r\nName=" + value + "\r\n");
  EXPECT_EQ(Read("Section", "Name"), value);
}

TEST_F(ProfileFileTest, WriteThatChangesNothingLeavesTheFileUntouched) {
  WriteFile(path_, "[Section]\r\nStart= 1\r\n");
  // A time far in the past makes a rewrite show up even when it happens within the same second as
  // the setup.
  const timespec old_times[2] = {{946684800, 0}, {946684800, 0}};  // 2000-01-01
  ASSERT_EQ(::utimensat(AT_FDCWD, path_.c_str(), old_times, 0), 0);
  struct stat before {};
  ::stat(path_.c_str(), &before);

  // The names differ from the file's in case only, so this finds the existing key and the equal
  // value instead of adding a second one.
  EXPECT_TRUE(Write("section", "START", " 1"));

  struct stat after {};
  ::stat(path_.c_str(), &after);
  // The inode reveals a file that was swapped for a new one, the modification time below one that
  // was written in place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, 946684800);
}

// Runs as root as well: the file's missing write bits are the user's decision and are respected.
TEST_F(ProfileFileTest, ReadOnlyFileKeepsItsContent) {
  const std::string content = "[Section]\r\nStart=0\r\n";
  WriteFile(path_, content);
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  // The first call would replace a value and the second add a key; both have to stop at the
  // missing write bits.
  EXPECT_FALSE(Write("Section", "Start", " 1"));
  EXPECT_FALSE(Write("Section", "Stop", " 1"));
  EXPECT_EQ(ReadFile(path_), content);
  EXPECT_EQ(ModeOf(path_), 0444u);
  ExpectOnlyTheFile();
}

TEST_F(ProfileFileTest, ReadOnlyFolderGetsNoFile) {
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0555), 0);
  // The result is checked without ending the test, so that the folder's mode is put back on the
  // next line even after a failure. Root is not held back by folder bits on its own, so under root
  // this needs the write to honour them itself.
  EXPECT_FALSE(Write("Section", "Start", " 1"));
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0700), 0);
  EXPECT_TRUE(folder_.Entries().empty());
}

TEST_F(ProfileFileTest, MissingFolderGetsNoFile) {
  // The parent folder "gone" does not exist, and the empty listing below shows that it was not
  // created on the way.
  path_ = folder_.File("gone/Tolvane.ini");
  EXPECT_FALSE(Write("Section", "Start", " 1"));
  EXPECT_TRUE(folder_.Entries().empty());
}

TEST_F(ProfileFileTest, PermissionBitsOfTheFileAreKept) {
  WriteFile(path_, "[Section]\r\nStart=0\r\n");
  // 0640 differs both from a private 0600 and from the 0644 that the common umask 022 gives, so
  // neither can pass for the kept mode.
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  ASSERT_TRUE(Write("Section", "Start", "1"));
  EXPECT_EQ(ModeOf(path_), 0640u);
}

TEST_F(ProfileFileTest, NewFileGetsTheUmasksBits) {
  // New files commonly ask for 0666, and 0666 without the bits of 027 is 0640. The mask belongs to
  // the whole process, so it is put back before the assertion that may leave the test.
  const mode_t old_mask = ::umask(027);
  const bool stored = Write("Section", "Start", "1");
  ::umask(old_mask);
  ASSERT_TRUE(stored);
  EXPECT_EQ(ModeOf(path_), 0640u);
}

TEST_F(ProfileFileTest, RootKeepsTheFilesOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  WriteFile(path_, "[Section]\r\nStart=0\r\n");
  // A file newly made by root would belong to 0:0, so finding 4321 afterwards shows that the owner
  // was carried over.
  ASSERT_EQ(::chown(path_.c_str(), 4321, 4321), 0);
  ASSERT_TRUE(Write("Section", "Start", "1"));
  struct stat st {};
  ::stat(path_.c_str(), &st);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4321u);
}

// Runs body in a child process that has given up the rights caps; nothing when they cannot be
// dropped.
std::optional<bool> WithoutRights(std::initializer_list<int> caps,
                                  const std::function<bool()>& body) {
  // The child takes the loss of rights, so the test process keeps its own for later tests. Memory
  // is not shared after the fork: failed expectations or variables set inside body do not reach
  // the parent, only the returned bool does.
  const pid_t child = ::fork();
  if (child == 0) {
    // Pid 0 means the calling thread. Version 3 spreads the rights over two 32-bit words, hence
    // the array below.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    // The current sets are read first, so that only the named rights change. Exit code 2 keeps a
    // failed setup apart from the answers 0 and 1. _exit also skips destructors and exit handlers,
    // which would otherwise run in the child on the parent's temporary folder.
    if (::syscall(SYS_capget, &header, data) != 0) ::_exit(2);
    // The upper part of the number picks the word, the rest the bit: CAP_DAC_READ_SEARCH is 2, so
    // bit 2 of word 0. The kernel's checks go by the effective set, so clearing it there is
    // enough.
    for (int cap : caps) data[cap / 32].effective &= ~(1u << (cap % 32));
    if (::syscall(SYS_capset, &header, data) != 0) ::_exit(2);
    ::_exit(body() ? 1 : 0);
  }
  int status = 0;
  // A child killed by a signal counts as no answer too, so a crash in body is not taken for false.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) > 1) {
    return std::nullopt;
  }
  return WEXITSTATUS(status) == 1;
}

// Runs body so that root too meets the permission bits: without the rights by which root reads
// and writes any file.
std::optional<bool> WithoutOverrideRights(const std::function<bool()>& body) {
  // Other users meet the permission bits anyway, so body runs directly in the test process and
  // always gives an answer.
  if (::geteuid() != 0) return body();
  return WithoutRights({CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}, body);
}

// Root without the right to give files away saves another user's file as its own, and says so.
TEST_F(ProfileFileTest, AnOwnerThatCannotBeGivenBackIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file another user's";
  WriteFile(path_, "[Section]\r\nStart=0\r\n");
  ASSERT_EQ(::chown(path_.c_str(), 4321, 4321), 0);
  // The warnings collect in the child's memory, so they travel to the parent through this file.
  const std::string told_file = folder_.File("told.txt");
  const std::optional<bool> saved = WithoutRights({CAP_CHOWN}, [&] {
    // A profile of its own is needed here, because the fixture's has no diagnostics to tell.
    fakes::FakeDiagnostics diagnostics;
    LinuxProfile profile(&diagnostics);
    const bool written = profile.WritePrivateProfileString("Section", "Start", "1", path_).IsOk();
    std::string told;
    for (const std::string& warning : diagnostics.warnings) told += warning + "\n";
    WriteFile(told_file, told);
    return written;
  });
  ASSERT_TRUE(saved.has_value()) << "the right to give files away could not be dropped";
  // The lost owner does not make the save fail: the new value is stored and the owner is only
  // reported.
  EXPECT_TRUE(*saved);
  EXPECT_EQ(ReadFile(path_), "[Section]\r\nStart=1\r\n");
  struct stat st {};
  ::stat(path_.c_str(), &st);
  // The file belonged to 4321 before, so owner 0 shows that a new file made by root took its
  // place.
  EXPECT_EQ(st.st_uid, 0u);
  // Comparing the whole text, with its single line end, also shows that there was exactly one
  // warning.
  EXPECT_EQ(ReadFile(told_file), "the settings file " + path_ +
                                     " is saved as this user's own: it could not be given back "
                                     "to its owner 4321:4321 (Operation not permitted)\n");
}

TEST_F(ProfileFileTest, UnreadableFileIsNotReplaced) {
  WriteFile(path_, "[Section]\r\nStart=0\r\n");
  // Write-only: the write bit rules out a refusal for being read-only, so what counts is that the
  // old content cannot be read and would be lost in a rewrite.
  ASSERT_EQ(::chmod(path_.c_str(), 0200), 0);
  // A child that could not drop its rights gives nothing, which is unequal to false and so fails
  // the test instead of passing unnoticed.
  EXPECT_EQ(WithoutOverrideRights([&] { return Write("Section", "Start", "1"); }),
            std::optional<bool>(false));
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  EXPECT_EQ(ReadFile(path_), "[Section]\r\nStart=0\r\n");
}

// A write that breaks off half-way, as on a full disk: the file size limit stops it.
TEST_F(ProfileFileTest, FailedWriteKeepsTheOldFileWholeAndRemovesTheTemporaryFile) {
  // 11 + 9 + 102 = 122 bytes. With 200 digits in place of the one, the new text would have 321,
  // far over the limit of 64 set below. This file has to be written before the limit applies,
  // since it is over it as well.
  const std::string content = "[Section]\r\nStart=0\r\n" + std::string(100, ';') + "\r\n";
  WriteFile(path_, content);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
  // code under test can handle.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered. An ordinary process could not raise the hard one again.
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after limit and handler are back, because the limit holds
  // for every file the process writes, a redirected test log included.
  const bool stored = Write("Section", "Start", std::string(200, '1'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(stored);
  EXPECT_EQ(ReadFile(path_), content);
  ExpectOnlyTheFile();
}

// What may stand in the settings file's place and must be neither read nor written through.
struct RefusedCase {
  std::string name;
  // Puts the obstacle at path; elsewhere is an existing file in another folder that a link can
  // point to.
  std::function<void(const std::string& path, const std::string& elsewhere)> make;
  std::string warning;  // how the one line names what is there
};

class RefusedTest : public ProfileFileTest, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  fakes::FakeDiagnostics diagnostics_;
  // Takes the address of diagnostics_, which is therefore declared first and outlives it. The
  // profile_ of the base fixture reports to nobody.
  LinuxProfile told_{&diagnostics_};
};

// A link to a file that the user (here root, who may write any file) may change is the way to
// damage it: the target stays byte-identical and the link stays a link.
TEST_P(RefusedTest, IsNeitherReadNorWrittenAndTheUserIsToldOnce) {
  // A second folder keeps the target out of the listing that ExpectOnlyTheFile checks.
  TempFolder elsewhere;
  const std::string target = elsewhere.File("passwd");
  // Holds the very section and key asked for below: a read that followed the link would give "0"
  // instead of the default, and a write would find a value to change.
  const std::string content = "root:x:0:0:root:/root:/bin/sh\n[Section]\nStart=0\n";
  WriteFile(target, content);
  GetParam().make(path_, target);
  struct stat before {};
  // lstat looks at the link itself; stat would follow it and fail on the dangling one. It also
  // ends the test if make did not create anything, since an assertion inside make leaves only
  // make.
  ASSERT_EQ(::lstat(path_.c_str(), &before), 0);

  std::array<char, 64> buffer{};
  told_.GetPrivateProfileString("Section", "Start", kDefault, buffer, path_);
  EXPECT_EQ(std::string(buffer.data()), kDefault);
  // One write for an existing key and one for a missing key, so both ways of editing meet the
  // obstacle.
  EXPECT_FALSE(told_.WritePrivateProfileString("Section", "Start", " 1", path_));
  EXPECT_FALSE(told_.WritePrivateProfileString("Section", "Stop", " 1", path_));

  EXPECT_EQ(ReadFile(target), content);
  // Catches a write through the dangling link, which would create "passwd.none" here.
  EXPECT_EQ(elsewhere.Entries(), std::set<std::string>{"passwd"});
  struct stat after {};
  ASSERT_EQ(::lstat(path_.c_str(), &after), 0);
  // The same inode shows that the link or FIFO was not replaced by a regular file either.
  EXPECT_EQ(after.st_ino, before.st_ino);
  ExpectOnlyTheFile();
  // One read and two refused writes on the same profile give a single warning, not three.
  EXPECT_EQ(diagnostics_.warnings,
            std::vector<std::string>{"the settings file " + path_ + " is " + GetParam().warning +
                                     ": it is not read and the options are not saved"});
}

INSTANTIATE_TEST_SUITE_P(
    InPlaceOfTheFile, RefusedTest,
    ::testing::Values(RefusedCase{"LinkToAFile",
                                  [](const std::string& path, const std::string& target) {
                                    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
                                  },
                                  "a symbolic link"},
                      RefusedCase{"DanglingLink",
                                  [](const std::string& path, const std::string& target) {
                                    ASSERT_EQ(::symlink((target + ".none").c_str(), path.c_str()),
                                              0);
                                  },
                                  "a symbolic link"},
                      RefusedCase{
                          "Fifo",  // nobody writes it: a read that followed it would block for ever
                          [](const std::string& path, const std::string&) {
                            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                          },
                          "not a regular file"}),
    [](const auto& info) { return info.param.name; });

// A save killed half-way leaves its temporary file; the next start removes it, and nothing else.
TEST_F(ProfileFileTest, StaleTemporaryFilesAreRemovedAndNothingElse) {
  // The pattern is a dot, the settings file's name, 16 lower-case hexadecimal digits and ".tmp".
  // Both this name and the next one fit it, so only the lock tells them apart.
  const std::string stale = ".Tolvane.ini.0123456789abcdef.tmp";
  const std::string in_use = ".Tolvane.ini.fedcba9876543210.tmp";
  WriteFile(path_, "[Section]\r\nStart=0\r\n");
  WriteFile(folder_.File(stale), "[Section]\r\nSt");
  WriteFile(folder_.File(in_use), "[Section]\r\n");
  // Names that are not a temporary file of Tolvane.ini, and a link and a folder under such names.
  const std::vector<std::string> others = {
      ".Tolvane.ini.0123.tmp", ".Tolvane.ini.0123456789ABCDEF.tmp",
      "Tolvane.ini.0123456789abcdef.tmp", ".Tolvane.csv.0123456789abcdef.tmp",
      ".Tolvane.ini.0123456789abcdef.tmp~"};
  // Each name breaks one part of the pattern: too few digits, capital letters, no leading dot,
  // another file's name, something after ".tmp".
  for (const std::string& name : others) WriteFile(folder_.File(name), "x");
  TempFolder elsewhere;
  WriteFile(elsewhere.File("kept"), "x");
  // The name fits but the entry is a link. Neither the link nor the file it points to may go.
  ASSERT_EQ(::symlink(elsewhere.File("kept").c_str(),
                      folder_.File(".Tolvane.ini.1111111111111111.tmp").c_str()),
            0);
  ASSERT_EQ(::mkdir(folder_.File(".Tolvane.ini.2222222222222222.tmp").c_str(), 0700), 0);
  // A save that is still going on holds the lock on its file.
  const int writer = ::open(folder_.File(in_use).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  // flock belongs to the open file, not to the process, so a second open within this same process
  // meets the lock too. A lock set with fcntl would not stand in its way.
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  // The result counts the removed files, here only the stale one. The writer must stay open until
  // after this call, since closing it gives up the lock.
  EXPECT_EQ(profile_file::RemoveStaleTemporaries(path_), 1);
  ::close(writer);

  std::set<std::string> expected(others.begin(), others.end());
  expected.insert({"Tolvane.ini", in_use, ".Tolvane.ini.1111111111111111.tmp",
                   ".Tolvane.ini.2222222222222222.tmp"});
  // Comparing the whole listing shows both that the stale file is gone and that nothing else is.
  EXPECT_EQ(folder_.Entries(), expected);
  EXPECT_EQ(ReadFile(elsewhere.File("kept")), "x");
  EXPECT_EQ(ReadFile(path_), "[Section]\r\nStart=0\r\n");
}

TEST_F(ProfileFileTest, ZeroByteEndsEveryText) {
  // The lengths are spelled out because a view built from a bare literal would already end at the
  // zero byte: 7 + 1 + 1 = 9 for the section. What follows the zero must not reach the file.
  ASSERT_TRUE(profile_.WritePrivateProfileString(std::string_view("Section\0x", 9),
                                                 std::string_view("Start\0y", 7),
                                                 std::string_view("1\0z", 3), path_));
  EXPECT_EQ(ReadFile(path_), "[Section]\r\nStart=1\r\n");
}

}  // namespace
}  // namespace tolvane::platform
