// Window sizes, places, visibility and timer with GetWindowRect, SetWindowPos, ShowWindow and
// SetTimer.
#include "platform/win32/win32_window.h"

#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/handles.h"
#include "ui/form_layout.h"

namespace tolvane::platform::win32 {

namespace {

// Serves callers that measure in twips while Win32 works in pixels. Sizes read with GetWindowRect
// or GetSystemMetrics are multiplied by TwipsPerPixel; new sizes and places go back through
// TwipsToPixels and end in SetWindowPos. The handles are asked of form_ at each call, and a
// missing window or panel gives a failure before Windows is called. Where a refused call leaves an
// error number, LastError puts it into the returned Status.
Status NotMade() { return Status::Error("the window is not made"); }

// The failure of the call just made, with the error that it left.
Status LastError(const char* call) {
  // Read before the message is built, because the string work may itself change the thread's last
  // error.
  const DWORD error = GetLastError();
  return Status::Error(std::string(call) + " failed (error " + std::to_string(error) + ")",
                       static_cast<int>(error));
}

Result<RECT> RectOf(HWND window) {
  RECT rect{};
  if (window == nullptr) return NotMade();
  if (!GetWindowRect(window, &rect)) return LastError("GetWindowRect");
  return rect;
}

Result<Twips> ScreenLength(int metric) {
  const int pixels = GetSystemMetrics(metric);
  // GetSystemMetrics answers 0 on failure and sets no last error, so this failure carries no
  // number.
  if (pixels <= 0) return Status::Error("the screen's size is not known");
  return static_cast<Twips>(pixels) * TwipsPerPixel();
}

Twips ToTwips(long pixels) { return static_cast<Twips>(pixels) * TwipsPerPixel(); }

}  // namespace

Result<Twips> Win32Window::Width() const { return ScreenLength(SM_CXSCREEN); }

Result<Twips> Win32Window::Height() const { return ScreenLength(SM_CYSCREEN); }

float Win32Window::TwipsPerPixelX() const { return static_cast<float>(TwipsPerPixel()); }

Result<RECT> Win32Window::Outer() const { return RectOf(form_.Form()); }

Result<Twips> Win32Window::OuterWidth() const {
  const auto rect = Outer();
  if (!rect) return rect.GetStatus();
  // The right edge lies just outside the window, so the difference is the width: edges at 100 and
  // 500 make 400 pixels, or 6000 twips at 15 per pixel.
  return ToTwips(rect->right - rect->left);
}

Result<Twips> Win32Window::OuterHeight() const {
  const auto rect = Outer();
  if (!rect) return rect.GetStatus();
  return ToTwips(rect->bottom - rect->top);
}

// Takes pixels, unlike the public setters. The flags make Windows ignore the zero position and the
// null z-order handle, and keep the window from being activated.
Status Win32Window::Resize(int width, int height) {
  if (form_.Form() == nullptr) return NotMade();
  if (!SetWindowPos(form_.Form(), nullptr, 0, 0, width, height,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return LastError("SetWindowPos");
  }
  return Status::Ok();
}

Status Win32Window::SetOuterWidth(Twips width) {
  const auto rect = Outer();
  if (!rect) return rect.GetStatus();
  // The height goes back in the pixels just read, without a trip through twips, so setting the
  // width cannot shift it by rounding.
  return Resize(TwipsToPixels(width), rect->bottom - rect->top);
}

Status Win32Window::SetOuterHeight(Twips height) {
  const auto rect = Outer();
  if (!rect) return rect.GetStatus();
  return Resize(rect->right - rect->left, TwipsToPixels(height));
}

Result<Twips> Win32Window::PanelWidth() const {
  // The rectangle is in screen coordinates, but only differences are used, so the panel's place
  // does not matter.
  const auto rect = RectOf(form_.Pic_B());
  if (!rect) return rect.GetStatus();
  return ToTwips(rect->right - rect->left);
}

Result<Twips> Win32Window::PanelHeight() const {
  const auto rect = RectOf(form_.Pic_B());
  if (!rect) return rect.GetStatus();
  return ToTwips(rect->bottom - rect->top);
}

Status Win32Window::Move(Twips left, Twips top) {
  if (form_.Form() == nullptr) return NotMade();
  // The zero width and height are ignored under SWP_NOSIZE.
  if (!SetWindowPos(form_.Form(), nullptr, TwipsToPixels(left), TwipsToPixels(top), 0, 0,
                    SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return LastError("SetWindowPos");
  }
  return Status::Ok();
}

// ShowWindow answers whether the window was visible before, not whether it did what it was
// asked; SetForegroundWindow may be refused to a program that the user is not using, and the
// window is shown all the same.
Status Win32Window::Hide() {
  if (form_.Form() == nullptr) return NotMade();
  (void)ShowWindow(form_.Form(), SW_HIDE);
  return Status::Ok();
}

Status Win32Window::Show() {
  if (form_.Form() == nullptr) return NotMade();
  (void)ShowWindow(form_.Form(), SW_SHOW);
  (void)SetForegroundWindow(form_.Form());
  return Status::Ok();
}

Result<uint32_t> Win32Window::Handle() const {
  if (form_.Form() == nullptr) return NotMade();
  return HandleNumber(form_.Form());
}

Result<uint32_t> Win32Window::IconHandle() const {
  if (form_.Icon() == nullptr) return Status::Error("the window has no icon picture");
  return HandleNumber(form_.Icon());
}

std::string Win32Window::UrlText() const {
  HWND label = form_.lbl_URL();
  if (label == nullptr) return {};
  const int length = GetWindowTextLengthW(label);
  // One place more than the length, for the NUL that GetWindowTextW writes. Its result leaves the
  // NUL out, so the resize below trims the text to what was really copied, or to nothing when the
  // call gives 0.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(label, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return WideToUtf8(text);
}

Status Win32Window::EnableTimer() {
  if (form_.Form() == nullptr) return NotMade();
  const auto interval = static_cast<UINT>(ui::kTimer1Interval.count());
  // The same window and id replace a running timer, so a second call restarts the interval and
  // adds no second timer. Without a callback the ticks arrive as WM_TIMER messages at the window.
  if (SetTimer(form_.Form(), kTimer1, interval, nullptr) == 0) return LastError("SetTimer");
  return Status::Ok();
}

}  // namespace tolvane::platform::win32
