// The window and the screen as the window's sequences drive them, over a Tolvane_S.
#pragma once

#include "platform/win32/tolvane_s.h"
#include "platform/window.h"

namespace tolvane::platform::win32 {

// Lengths are twips: pixels times the screen's whole twips per pixel.
class Win32Window final : public Window, public Screen {
 public:
  explicit Win32Window(Tolvane_S& form) : form_(form) {}

  Result<Twips> Width() const override;
  Result<Twips> Height() const override;
  float TwipsPerPixelX() const override;

  Result<Twips> OuterWidth() const override;
  Result<Twips> OuterHeight() const override;
  Status SetOuterWidth(Twips width) override;
  Status SetOuterHeight(Twips height) override;
  Result<Twips> PanelWidth() const override;
  Result<Twips> PanelHeight() const override;
  Status Move(Twips left, Twips top) override;
  Status Hide() override;
  Status Show() override;
  Result<uint32_t> Handle() const override;
  Result<uint32_t> IconHandle() const override;
  std::string UrlText() const override;
  Status EnableTimer() override;
  void EndProgram() override { form_.End(); }

 private:
  Result<RECT> Outer() const;
  Status Resize(int width, int height);

  Tolvane_S& form_;
};

}  // namespace tolvane::platform::win32
