// Qt_Window: outer sizes in twips, centring, hiding and showing with or without a tray.
#include "platform/qt/qt_window.h"

#include <QCoreApplication>
#include <QScreen>

#include <cmath>

#include "platform/qt/pictures.h"

namespace tolvane::qt {

namespace {

// The frame that a fixed single border and a title bar add, in twips, until the real one shows.
constexpr platform::Twips kUsualFrameWidth = 110;
constexpr platform::Twips kUsualFrameHeight = 380;
constexpr int kLargestPixels = 16384;

// Pixels for a length in twips, or -1 when it is no sensible window length.
int Pixels(platform::Twips twips) {
  const double pixels = std::round(twips / kTwipsPerPixel);
  if (!std::isfinite(pixels) || pixels < -kLargestPixels || pixels > kLargestPixels) return -1;
  return static_cast<int>(pixels);
}

}  // namespace

platform::Twips Qt_Window::Frame_Width() const {
  const int frame = form_.frameGeometry().width() - form_.width();
  return frame > 0 ? frame * kTwipsPerPixel : kUsualFrameWidth;
}

platform::Twips Qt_Window::Frame_Height() const {
  const int frame = form_.frameGeometry().height() - form_.height();
  return frame > 0 ? frame * kTwipsPerPixel : kUsualFrameHeight;
}

std::optional<platform::Twips> Qt_Window::OuterWidth() const {
  return form_.width() * kTwipsPerPixel + Frame_Width();
}

std::optional<platform::Twips> Qt_Window::OuterHeight() const {
  return form_.height() * kTwipsPerPixel + Frame_Height();
}

bool Qt_Window::SetOuterWidth(platform::Twips width) {
  const int client = Pixels(width - Frame_Width());
  if (client <= 0) return false;
  form_.setFixedWidth(client);
  return true;
}

bool Qt_Window::SetOuterHeight(platform::Twips height) {
  const int client = Pixels(height - Frame_Height());
  if (client <= 0) return false;
  form_.setFixedHeight(client);
  return true;
}

std::optional<platform::Twips> Qt_Window::PanelWidth() const {
  return form_.Pic_B->width() * kTwipsPerPixel;
}

std::optional<platform::Twips> Qt_Window::PanelHeight() const {
  return form_.Pic_B->height() * kTwipsPerPixel;
}

bool Qt_Window::Move(platform::Twips left, platform::Twips top) {
  const int x = Pixels(left);
  const int y = Pixels(top);
  if (x == -1 || y == -1) return false;
  // The position counts from the corner of the window's screen, whose size Width and Height
  // give; a screen other than the first sits elsewhere on the virtual desktop.
  const QScreen* screen = form_.screen();
  const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
  form_.move(corner.x() + x, corner.y() + y);  // a window's position is that of its frame
  return true;
}

bool Qt_Window::Hide() {
  if (tray_available_()) {
    form_.hide();
  } else if (!form_.isVisible()) {
    Show();  // no icon to bring it back: it stays on the screen
  } else {
    form_.Set_Taskbar_Entry(true);
    form_.showMinimized();
  }
  return true;
}

bool Qt_Window::Show() {
  form_.Set_Taskbar_Entry(!tray_available_());
  if (form_.isMinimized()) form_.showNormal();
  form_.show();
  form_.raise();
  form_.activateWindow();
  return true;
}

std::optional<uint32_t> Qt_Window::Handle() const {
  const auto handle = static_cast<uint32_t>(form_.winId());
  if (handle == 0) return std::nullopt;
  return handle;
}

std::optional<uint32_t> Qt_Window::IconHandle() const {
  const uint32_t handle = Icon_Handle(form_.windowIcon());
  if (handle == 0) return std::nullopt;
  return handle;
}

std::string Qt_Window::UrlText() const { return form_.lbl_URL->text().toStdString(); }

bool Qt_Window::EnableTimer() {
  form_.Timer1->start();
  return true;
}

void Qt_Window::EndProgram() {
  form_.Timer1->stop();
  // exit() leaves every running event loop (an open menu's too) without asking the windows.
  QCoreApplication::exit(0);
}

std::optional<platform::Twips> Qt_Window::Width() const {
  const QScreen* screen = form_.screen();
  if (!screen) return std::nullopt;
  return screen->geometry().width() * kTwipsPerPixel;
}

std::optional<platform::Twips> Qt_Window::Height() const {
  const QScreen* screen = form_.screen();
  if (!screen) return std::nullopt;
  return screen->geometry().height() * kTwipsPerPixel;
}

}  // namespace tolvane::qt
