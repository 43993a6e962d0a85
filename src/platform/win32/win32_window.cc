// Window sizes, places, visibility and timer with GetWindowRect, SetWindowPos, ShowWindow and
// SetTimer.
#include "platform/win32/win32_window.h"

#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/handles.h"
#include "ui/form_layout.h"

namespace tolvane::platform::win32 {

namespace {

std::optional<RECT> RectOf(HWND window) {
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect)) return std::nullopt;
  return rect;
}

Twips ToTwips(long pixels) { return static_cast<Twips>(pixels) * TwipsPerPixel(); }

}  // namespace

std::optional<Twips> Win32Window::Width() const {
  const int pixels = GetSystemMetrics(SM_CXSCREEN);
  if (pixels <= 0) return std::nullopt;
  return ToTwips(pixels);
}

std::optional<Twips> Win32Window::Height() const {
  const int pixels = GetSystemMetrics(SM_CYSCREEN);
  if (pixels <= 0) return std::nullopt;
  return ToTwips(pixels);
}

float Win32Window::TwipsPerPixelX() const { return static_cast<float>(TwipsPerPixel()); }

std::optional<RECT> Win32Window::Outer() const { return RectOf(form_.Form()); }

std::optional<Twips> Win32Window::OuterWidth() const {
  const auto rect = Outer();
  if (!rect) return std::nullopt;
  return ToTwips(rect->right - rect->left);
}

std::optional<Twips> Win32Window::OuterHeight() const {
  const auto rect = Outer();
  if (!rect) return std::nullopt;
  return ToTwips(rect->bottom - rect->top);
}

bool Win32Window::Resize(int width, int height) {
  return form_.Form() != nullptr &&
         SetWindowPos(form_.Form(), nullptr, 0, 0, width, height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool Win32Window::SetOuterWidth(Twips width) {
  const auto rect = Outer();
  return rect && Resize(TwipsToPixels(width), rect->bottom - rect->top);
}

bool Win32Window::SetOuterHeight(Twips height) {
  const auto rect = Outer();
  return rect && Resize(rect->right - rect->left, TwipsToPixels(height));
}

std::optional<Twips> Win32Window::PanelWidth() const {
  const auto rect = RectOf(form_.Pic_B());
  if (!rect) return std::nullopt;
  return ToTwips(rect->right - rect->left);
}

std::optional<Twips> Win32Window::PanelHeight() const {
  const auto rect = RectOf(form_.Pic_B());
  if (!rect) return std::nullopt;
  return ToTwips(rect->bottom - rect->top);
}

bool Win32Window::Move(Twips left, Twips top) {
  return form_.Form() != nullptr &&
         SetWindowPos(form_.Form(), nullptr, TwipsToPixels(left), TwipsToPixels(top), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool Win32Window::Hide() {
  if (form_.Form() == nullptr) return false;
  ShowWindow(form_.Form(), SW_HIDE);
  return true;
}

bool Win32Window::Show() {
  if (form_.Form() == nullptr) return false;
  ShowWindow(form_.Form(), SW_SHOW);
  SetForegroundWindow(form_.Form());
  return true;
}

std::optional<uint32_t> Win32Window::Handle() const {
  if (form_.Form() == nullptr) return std::nullopt;
  return HandleNumber(form_.Form());
}

std::optional<uint32_t> Win32Window::IconHandle() const {
  if (form_.Icon() == nullptr) return std::nullopt;
  return HandleNumber(form_.Icon());
}

std::string Win32Window::UrlText() const {
  HWND label = form_.lbl_URL();
  if (label == nullptr) return {};
  const int length = GetWindowTextLengthW(label);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(label, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return WideToUtf8(text);
}

bool Win32Window::EnableTimer() {
  const auto interval = static_cast<UINT>(ui::kTimer1Interval.count());
  return form_.Form() != nullptr && SetTimer(form_.Form(), kTimer1, interval, nullptr) != 0;
}

}  // namespace tolvane::platform::win32
