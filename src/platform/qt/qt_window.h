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

  Result<platform::Twips> OuterWidth() const override;
  Result<platform::Twips> OuterHeight() const override;
  Status SetOuterWidth(platform::Twips width) override;
  Status SetOuterHeight(platform::Twips height) override;
  Result<platform::Twips> PanelWidth() const override;
  Result<platform::Twips> PanelHeight() const override;
  Status Move(platform::Twips left, platform::Twips top) override;
  Status Hide() override;
  Status Show() override;
  Result<uint32_t> Handle() const override;
  Result<uint32_t> IconHandle() const override;
  std::string UrlText() const override;
  Status EnableTimer() override;
  void EndProgram() override;

  Result<platform::Twips> Width() const override;
  Result<platform::Twips> Height() const override;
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
