// One tick of the monitoring between the ANSI edges: names of the ANSI process list reported in
// the order of their characters, and logged with the bytes they came with.
#include "platform/win32/ansi_edges.h"

#include "platform/win32/win_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_process_list.h"
#include "fakes/fake_runtime.h"
#include "fakes/fake_ui.h"
#include "monitor/monitor.h"
#include "platform/win32/file_appender.h"
#include "platform/win32/win_temp_folder.h"

namespace tolvane::platform::win32 {
namespace {

TEST(AnsiEdgesTest, OneTicksStartsComeInCharacterOrderAndAreLoggedWithTheirOwnBytes) {
  if (GetACP() != 932) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 932";
  win32_test::WinTempFolder temp;
  ASSERT_TRUE(temp.Made());
  fakes::FakeProcessSnapshot ansi_processes;
  Utf8ProcessNames processes(ansi_processes);
  fakes::FakeThreads threads;
  fakes::FakeClock clock;
  fakes::FakeBeeper beeper;
  Win32FileAppender file_bytes;
  AnsiTextFiles files(file_bytes);
  fakes::FakeFolder folder;
  folder.folder = temp.File("");
  folder.folder.pop_back();
  fakes::FakeDiagnostics diagnostics;
  fakes::FakeCheckBoxes options;  // Start, Stop and Log on
  fakes::FakeEventList list;
  monitor::Monitor monitor({processes, threads, threads, clock, beeper, files, folder, diagnostics},
                           options, list);
  monitor.Reset();

  ansi_processes.PushNames({"System", "explorer.exe"});
  monitor.Tick();
  // In the code page's byte order: 阿 88A2, 哀 88A3, 表 955C, ｱ B1, then IBM's Ⅰ FA4A; and a
  // first byte 83 with no second one, in the control range, which is no character of it.
  ansi_processes.PushNames({"System", "\xFA\x4A.exe", "\xB1.exe", "\x95\x5C.exe", "\x88\xA2.exe",
                            "\x88\xA3.exe", "explorer.exe", "a\x83"});
  monitor.Tick();

  const std::vector<std::string> lines = {"<Start> [2026/12/20 13:05:09] a\\x83",
                                          "<Start> [2026/12/20 13:05:09] 哀.exe",
                                          "<Start> [2026/12/20 13:05:09] 表.exe",
                                          "<Start> [2026/12/20 13:05:09] 阿.exe",
                                          "<Start> [2026/12/20 13:05:09] \xED\xB3\xBAJ.exe",
                                          "<Start> [2026/12/20 13:05:09] ｱ.exe"};
  EXPECT_EQ(list.lines, lines);
  const std::string start = "Start, [2026/12/20 13:05:09] ,";
  EXPECT_EQ(win32_test::ReadBytes(temp.File("Tolvane.csv")),
            start + "a\\x83\r\n" + start + "\x88\xA3.exe\r\n" + start + "\x95\x5C.exe\r\n" + start +
                "\x88\xA2.exe\r\n" + start + "\xFA\x4A.exe\r\n" + start + "\xB1.exe\r\n");
}

}  // namespace
}  // namespace tolvane::platform::win32
