// Test helper: a program with a window that stops pumping its messages for a while.
//   tolvane_hang MILLISECONDS
// Makes a top-level window, serves its messages until the queue is empty (so that
// WaitForInputIdle returns in the parent), sleeps MILLISECONDS without looking at the queue,
// then serves its messages again for two seconds and exits 0. Exits 1 on a wrong argument.
#include <cstdlib>

#include "platform/win32/win_api.h"

namespace {

void ServeMessagesFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    const DWORD passed = GetTickCount() - start;
    if (passed >= milliseconds) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - passed, QS_ALLINPUT);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  char* end = nullptr;
  const unsigned long hang = std::strtoul(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0') return 1;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"TolvaneHang";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"TolvaneHang", L"hang", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, window_class.hInstance, nullptr);
  if (window == nullptr) return 2;
  ServeMessagesFor(500);
  Sleep(static_cast<DWORD>(hang));
  ServeMessagesFor(2000);
  DestroyWindow(window);
  return 0;
}
