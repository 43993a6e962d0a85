// The program folder from the module's file name, with "\" before the file name.
#include "platform/win32/program_folder.h"

#include "platform/win32/code_page.h"
#include "platform/win32/win_api.h"

#include <gtest/gtest.h>

namespace tolvane::platform::win32 {
namespace {

// Checks that a file name becomes a path in the running executable's folder, and that this folder
// is the part of a path before its last separator. The first test works out its expectation from
// GetModuleFileNameW, the second gives fixed paths to FolderOf.
TEST(ModuleProgramFolderTest, NamesAFileBesideTheRunningExecutableInUtf8) {
  wchar_t exe[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  const std::string exe_path = WideToUtf8(exe);
  const std::string folder = exe_path.substr(0, exe_path.rfind('\\'));
  ModuleProgramFolder program_folder;
  EXPECT_EQ(program_folder.FilePath("Tolvane.ini"), folder + "\\Tolvane.ini");
}

TEST(FolderOfTest, TakesEverythingBeforeTheLastSeparator) {
  struct Case {
    const char* exe;
    const char* folder;
  };
  // Either slash separates and is itself dropped, so a file in a drive's root gives "C:". A bare
  // file name gives ".".
  const Case cases[] = {
      {"C:\\Tools\\tolvane.exe", "C:\\Tools"},
      {"C:\\tolvane.exe", "C:"},
      {"\\\\server\\share\\tolvane.exe", "\\\\server\\share"},
      {"Z:/tmp/x/tolvane.exe", "Z:/tmp/x"},
      {"tolvane.exe", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOf(c.exe), c.folder) << c.exe;
}

}  // namespace
}  // namespace tolvane::platform::win32
