// QtWindow: outer sizes in twips, centring, hiding and showing with or without a tray.
#include "platform/qt/qt_window.h"

#include <QCoreApplication>
#include <QScreen>

#include <cmath>

#include "platform/qt/pictures.h"
#include "platform/qt/x11_activation.h"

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

Status TooSmall() { return Status::Error("the size leaves no room inside the frame"); }

Status NoScreen() { return Status::Error("the window is on no screen"); }

}  // namespace

platform::Twips QtWindow::FrameWidth() const {
  const int frame = form_.frameGeometry().width() - form_.width();
  return frame > 0 ? frame * kTwipsPerPixel : kUsualFrameWidth;
}

platform::Twips QtWindow::FrameHeight() const {
  const int frame = form_.frameGeometry().height() - form_.height();
  return frame > 0 ? frame * kTwipsPerPixel : kUsualFrameHeight;
}

Result<platform::Twips> QtWindow::OuterWidth() const {
  return form_.width() * kTwipsPerPixel + FrameWidth();
}

Result<platform::Twips> QtWindow::OuterHeight() const {
  return form_.height() * kTwipsPerPixel + FrameHeight();
}

Status QtWindow::SetOuterWidth(platform::Twips width) {
  const int client = Pixels(width - FrameWidth());
  if (client <= 0) return TooSmall();
  form_.setFixedWidth(client);
  return Status::Ok();
}

Status QtWindow::SetOuterHeight(platform::Twips height) {
  const int client = Pixels(height - FrameHeight());
  if (client <= 0) return TooSmall();
  form_.setFixedHeight(client);
  return Status::Ok();
}

Result<platform::Twips> QtWindow::PanelWidth() const {
  return form_.PanelSize().width() * kTwipsPerPixel;
}

Result<platform::Twips> QtWindow::PanelHeight() const {
  return form_.PanelSize().height() * kTwipsPerPixel;
}

Status QtWindow::Move(platform::Twips left, platform::Twips top) {
  const int x = Pixels(left);
  const int y = Pixels(top);
  if (x == -1 || y == -1) return Status::Error("the place is beyond the screen's pixels");
  // The position counts from the corner of the window's screen, whose size Width and Height
  // give; a screen other than the first sits elsewhere on the virtual desktop.
  const QScreen* screen = form_.screen();
  const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
  form_.move(corner.x() + x, corner.y() + y);  // a window's position is that of its frame
  return Status::Ok();
}

Status QtWindow::Hide() {
  if (tray_available_()) {
    form_.hide();
  } else if (!form_.isVisible()) {
    Show();  // no icon to bring it back: it stays on the screen
  } else {
    form_.SetTaskbarEntry(true);
    form_.showMinimized();
  }
  return Status::Ok();
}

Status QtWindow::Show() {
  form_.SetTaskbarEntry(!tray_available_());
  if (form_.isMinimized()) form_.showNormal();
  form_.show();
  form_.raise();
  form_.activateWindow();
  ActivateX11Window(form_);  // as the user's request, which no focus-stealing guard refuses
  return Status::Ok();
}

Result<uint32_t> QtWindow::Handle() const {
  const auto handle = static_cast<uint32_t>(form_.winId());
  if (handle == 0) return Status::Error("the window has no handle");
  return handle;
}

Result<uint32_t> QtWindow::IconHandle() const {
  const uint32_t handle = IconHandleOf(form_.windowIcon());
  if (handle == 0) return Status::Error("the window has no icon picture");
  return handle;
}

std::string QtWindow::UrlText() const { return form_.UrlText().toStdString(); }

Status QtWindow::EnableTimer() {
  form_.StartTimer();
  return Status::Ok();
}

void QtWindow::EndProgram() {
  form_.StopTimer();
  // exit() leaves every running event loop (an open menu's too) without asking the windows.
  QCoreApplication::exit(0);
}

Result<platform::Twips> QtWindow::Width() const {
  const QScreen* screen = form_.screen();
  if (!screen) return NoScreen();
  return screen->geometry().width() * kTwipsPerPixel;
}

Result<platform::Twips> QtWindow::Height() const {
  const QScreen* screen = form_.screen();
  if (!screen) return NoScreen();
  return screen->geometry().height() * kTwipsPerPixel;
}

}  // namespace tolvane::qt
