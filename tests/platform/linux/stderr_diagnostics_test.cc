// StderrDiagnostics: a warning is one line on standard error, after the program's name.
#include "platform/linux/stderr_diagnostics.h"

#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fakes/temp_folder.h"

namespace tolvane::linux_test {
namespace {

using platform::linux_os::StderrDiagnostics;

// Puts a temporary file in the place of standard error while one warning is written, then compares
// the file's bytes, prefix and newline included.
TEST(StderrDiagnosticsTest, OneLineWithTheProgramsName) {
  fakes::TempFolder dir;
  std::string path = dir.File("stderr");
  std::ofstream(path).close();
  // Keeps the real standard error reachable, since dup2 below closes descriptor 2 before reusing
  // it.
  int saved = dup(STDERR_FILENO);
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  dup2(fileno(file), STDERR_FILENO);
  StderrDiagnostics diagnostics;
  diagnostics.Warn("cannot write /x/Tolvane.csv");
  // Restored before the check, so that a failure is reported to the real standard error.
  dup2(saved, STDERR_FILENO);
  close(saved);
  fclose(file);
  EXPECT_EQ(fakes::FileBytes(path), "tolvane: cannot write /x/Tolvane.csv\n");
}

}  // namespace
}  // namespace tolvane::linux_test
