// Window sizes, places, visibility and timer with GetWindowRect, SetWindowPos, ShowWindow and
// SetTimer.
#include "platform/win32/win32_window.h"

#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/handles.h"

namespace tolvane::platform::win32 {

namespace {

std::optional<RECT> Rect_Of(HWND window) {
  RECT rect{};
  if (window == nullptr || !GetWindowRect(window, &rect)) return std::nullopt;
  return rect;
}

Twips To_Twips(long pixels) { return static_cast<Twips>(pixels) * Twips_Per_Pixel(); }

}  // namespace

std::optional<Twips> Win32_Window::Width() const {
  const int pixels = GetSystemMetrics(SM_CXSCREEN);
  if (pixels <= 0) return std::nullopt;
  return To_Twips(pixels);
}

std::optional<Twips> Win32_Window::Height() const {
  const int pixels = GetSystemMetrics(SM_CYSCREEN);
  if (pixels <= 0) return std::nullopt;
  return To_Twips(pixels);
}

float Win32_Window::TwipsPerPixelX() const { return static_cast<float>(Twips_Per_Pixel()); }

std::optional<RECT> Win32_Window::Outer() const { return Rect_Of(form_.Form()); }

std::optional<Twips> Win32_Window::OuterWidth() const {
  const auto rect = Outer();
  if (!rect) return std::nullopt;
  return To_Twips(rect->right - rect->left);
}

std::optional<Twips> Win32_Window::OuterHeight() const {
  const auto rect = Outer();
  if (!rect) return std::nullopt;
  return To_Twips(rect->bottom - rect->top);
}

bool Win32_Window::Resize(int width, int height) {
  return form_.Form() != nullptr &&
         SetWindowPos(form_.Form(), nullptr, 0, 0, width, height,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool Win32_Window::SetOuterWidth(Twips width) {
  const auto rect = Outer();
  return rect && Resize(Twips_To_Pixels(width), rect->bottom - rect->top);
}

bool Win32_Window::SetOuterHeight(Twips height) {
  const auto rect = Outer();
  return rect && Resize(rect->right - rect->left, Twips_To_Pixels(height));
}

std::optional<Twips> Win32_Window::PanelWidth() const {
  const auto rect = Rect_Of(form_.Pic_B());
  if (!rect) return std::nullopt;
  return To_Twips(rect->right - rect->left);
}

std::optional<Twips> Win32_Window::PanelHeight() const {
  const auto rect = Rect_Of(form_.Pic_B());
  if (!rect) return std::nullopt;
  return To_Twips(rect->bottom - rect->top);
}

bool Win32_Window::Move(Twips left, Twips top) {
  return form_.Form() != nullptr &&
         SetWindowPos(form_.Form(), nullptr, Twips_To_Pixels(left), Twips_To_Pixels(top), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool Win32_Window::Hide() {
  if (form_.Form() == nullptr) return false;
  ShowWindow(form_.Form(), SW_HIDE);
  return true;
}

bool Win32_Window::Show() {
  if (form_.Form() == nullptr) return false;
  ShowWindow(form_.Form(), SW_SHOW);
  SetForegroundWindow(form_.Form());
  return true;
}

std::optional<uint32_t> Win32_Window::Handle() const {
  if (form_.Form() == nullptr) return std::nullopt;
  return Handle_Number(form_.Form());
}

std::optional<uint32_t> Win32_Window::IconHandle() const {
  if (form_.Icon() == nullptr) return std::nullopt;
  return Handle_Number(form_.Icon());
}

std::string Win32_Window::UrlText() const {
  HWND label = form_.lbl_URL();
  if (label == nullptr) return {};
  const int length = GetWindowTextLengthW(label);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(label, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return Wide_To_Utf8(text);
}

bool Win32_Window::EnableTimer() {
  return form_.Form() != nullptr && SetTimer(form_.Form(), 1, 500, nullptr) != 0;
}

}  // namespace tolvane::platform::win32
