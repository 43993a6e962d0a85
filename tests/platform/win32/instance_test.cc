// Win32Instance on the real Win32 functions: one holder per settings file, named by its path in
// any case, and the show request that reaches the holder's window.
#include "platform/win32/instance_win32.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace tolvane::platform::win32 {
namespace {

using Outcome = InstanceClaim::Outcome;

// Lets several Win32Instance objects in one process compete for made-up settings paths, so that
// one test plays both the first program and the later ones. The first claim on a path wins, and
// others are told it is taken until the winner is destroyed. A loser can ask the winner's window
// to show itself; that window is found through this class name, so the window and the instances
// must share it.
constexpr wchar_t kClass[] = L"TolvaneInstanceTest";

TEST(Win32InstanceTest, OneHolderPerSettingsFileWhateverTheCaseOfItsPath) {
  // The process id keeps test programs running at the same time from claiming each other's path.
  const std::string path =
      "C:\\Tolvane-test-" + std::to_string(GetCurrentProcessId()) + "\\Tolvane.ini";
  std::string upper = path;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  auto first = std::make_unique<Win32Instance>(kClass);
  ASSERT_EQ(first->Claim(path).outcome, Outcome::kOurs);
  {
    // The inner block ends these two before first is reset, so next cannot be refused because of
    // something a losing instance still holds.
    Win32Instance second(kClass);
    const InstanceClaim claim = second.Claim(upper);
    EXPECT_EQ(claim.outcome, Outcome::kTaken);
    EXPECT_EQ(claim.holder, static_cast<long>(GetCurrentProcessId()));
    Win32Instance elsewhere(kClass);
    EXPECT_EQ(elsewhere.Claim(path + ".other").outcome, Outcome::kOurs);
  }
  first.reset();  // the holder's end releases the files
  Win32Instance next(kClass);
  EXPECT_EQ(next.Claim(path).outcome, Outcome::kOurs);
}

// Global because the window procedure is a plain callback with no test object to count in.
int shown = 0;

LRESULT CALLBACK CountShows(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == ShowRequestMessage()) {
    ++shown;
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

TEST(Win32InstanceTest, ShowRequestReachesTheHoldersWindow) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = CountShows;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = kClass;
  // The class stays registered after the test, so a repeated run in the same process finds it
  // there already.
  ASSERT_TRUE(RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
  HWND window = CreateWindowExW(0, kClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);

  const std::string path =
      "C:\\Tolvane-show-" + std::to_string(GetCurrentProcessId()) + "\\Tolvane.ini";
  Win32Instance holder(kClass);
  ASSERT_EQ(holder.Claim(path).outcome, Outcome::kOurs);
  Win32Instance second(kClass);
  ASSERT_EQ(second.Claim(path).outcome, Outcome::kTaken);
  shown = 0;
  EXPECT_TRUE(second.AskToShow());
  MSG message;
  // The request is handled only when this thread dispatches its messages. The inner loop empties
  // the queue before shown is looked at again, so a second request already waiting there would
  // make the count 2.
  for (const DWORD deadline = GetTickCount() + 60000; shown == 0 && GetTickCount() < deadline;) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    if (shown == 0) Sleep(20);
  }
  EXPECT_EQ(shown, 1);
  DestroyWindow(window);

  // A window of another class, or no window at all, is not asked.
  Win32Instance stranger(L"TolvaneNoSuchClass");
  // The holder still has the path, and this claim is refused although the class name differs:
  // claims go by the path alone.
  ASSERT_EQ(stranger.Claim(path).outcome, Outcome::kTaken);
  EXPECT_FALSE(stranger.AskToShow());
}

}  // namespace
}  // namespace tolvane::platform::win32
