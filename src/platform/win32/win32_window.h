// The window and the screen as the window's sequences drive them, over a Tolvane_S.
#pragma once

#include "platform/win32/tolvane_s.h"
#include "platform/window.h"

namespace tolvane::platform::win32 {

// Lengths are twips: pixels times the screen's whole twips per pixel.
class Win32Window final : public Window, public Screen {
 public:
  explicit Win32Window(Tolvane_S& form) : form_(form) {}

  std::optional<Twips> Width() const override;
  std::optional<Twips> Height() const override;
  float TwipsPerPixelX() const override;

  std::optional<Twips> OuterWidth() const override;
  std::optional<Twips> OuterHeight() const override;
  bool SetOuterWidth(Twips width) override;
  bool SetOuterHeight(Twips height) override;
  std::optional<Twips> PanelWidth() const override;
  std::optional<Twips> PanelHeight() const override;
  bool Move(Twips left, Twips top) override;
  bool Hide() override;
  bool Show() override;
  std::optional<uint32_t> Handle() const override;
  std::optional<uint32_t> IconHandle() const override;
  std::string UrlText() const override;
  bool EnableTimer() override;
  void EndProgram() override { form_.End(); }

 private:
  std::optional<RECT> Outer() const;
  bool Resize(int width, int height);

  Tolvane_S& form_;
};

}  // namespace tolvane::platform::win32
