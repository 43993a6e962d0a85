// The window and screen operations of the start-up and exit sequences, carried out on Tolvane_S.
#pragma once

#include <functional>

#include "platform/qt/tolvane_s.h"
#include "platform/window.h"

namespace tolvane::qt {

class QtWindow : public platform::Window, public platform::Screen {
 public:
  // tray_available tells whether the icon can bring the window back (a tray holds it, or the
  // start's wait for one goes on); without that the window keeps a taskbar entry and hiding only
  // minimises it, so it stays reachable.
  QtWindow(Tolvane_S& form, std::function<bool()> tray_available)
      : form_(form), tray_available_(std::move(tray_available)) {}

  std::optional<platform::Twips> OuterWidth() const override;
  std::optional<platform::Twips> OuterHeight() const override;
  bool SetOuterWidth(platform::Twips width) override;
  bool SetOuterHeight(platform::Twips height) override;
  std::optional<platform::Twips> PanelWidth() const override;
  std::optional<platform::Twips> PanelHeight() const override;
  bool Move(platform::Twips left, platform::Twips top) override;
  bool Hide() override;
  bool Show() override;
  std::optional<uint32_t> Handle() const override;
  std::optional<uint32_t> IconHandle() const override;
  std::string UrlText() const override;
  bool EnableTimer() override;
  void EndProgram() override;

  std::optional<platform::Twips> Width() const override;
  std::optional<platform::Twips> Height() const override;
  float TwipsPerPixelX() const override { return kTwipsPerPixel; }

 private:
  // What frame and title bar add to the client area, in twips: the window manager's real frame
  // once the window has been on the screen, the usual one before.
  platform::Twips FrameWidth() const;
  platform::Twips FrameHeight() const;

  Tolvane_S& form_;
  std::function<bool()> tray_available_;
};

}  // namespace tolvane::qt
