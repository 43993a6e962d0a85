// The main window's handlers, each sequence step under skip-on-error.
#include "ui/tolvane_s_events.h"

#include <cstdint>
#include <optional>

#include "base/skip_on_error.h"
#include "ui/centring.h"
#include "ui/form_layout.h"

namespace tolvane::ui {

namespace {

// What the window's outer size adds to the panel for the frame and the title bar, in twips.
constexpr platform::Twips kFrameWidth = 110;
constexpr platform::Twips kFrameHeight = 380;

}  // namespace

void Tolvane_S_Events::Form_Load() {
  RunStep([&] { return SizeWidth(); });
  RunStep([&] { return SizeHeight(); });
  RunStep([&] { return Centre(); });
  RunStep([&] { os_.core.Load_Setting(); });
  RunStep([&] { return os_.window.Hide(); });
  RunStep([&] { return AddIcon(); });
  RunStep([&] { os_.core.ResetMonitor(); });  // Proc_Old_Max and Proc_Now_Max to 0
  RunStep([&] { return os_.window.EnableTimer(); });
}

void Tolvane_S_Events::Form_QueryUnload() {
  if (ended_) return;
  ended_ = true;
  RunStep([&] { os_.core.Save_Setting(); });
  RunStep([&] { return RemoveIcon(); });
  os_.window.EndProgram();
}

void Tolvane_S_Events::DisplayLost() {
  if (ended_) return;
  ended_ = true;
  RunStep([&] { os_.core.Save_Setting(); });
}

Status Tolvane_S_Events::SizeWidth() {
  const Result<platform::Twips> panel = os_.window.PanelWidth();
  if (!panel) return panel.GetStatus();
  return os_.window.SetOuterWidth(*panel + kFrameWidth);
}

Status Tolvane_S_Events::SizeHeight() {
  const Result<platform::Twips> panel = os_.window.PanelHeight();
  if (!panel) return panel.GetStatus();
  return os_.window.SetOuterHeight(*panel + kFrameHeight);
}

Status Tolvane_S_Events::Centre() {
  // Read in this order, as the sequence always has, whichever of them fails.
  const Result<platform::Twips> screen_w = os_.screen.Width();
  const Result<platform::Twips> window_w = os_.window.OuterWidth();
  const Result<platform::Twips> screen_h = os_.screen.Height();
  const Result<platform::Twips> window_h = os_.window.OuterHeight();
  for (const auto* length : {&screen_w, &window_w, &screen_h, &window_h}) {
    if (!*length) return length->GetStatus();
  }
  const auto left = CentreOffset(*screen_w - *window_w);
  const auto top = CentreOffset(*screen_h - *window_h);
  if (!left || !top) return Status::Error("the centred place does not fit 32 bits");
  return os_.window.Move(*left, *top);
}

bool Tolvane_S_Events::AddIcon() {
  const Result<uint32_t> handle = os_.window.Handle();
  if (!handle) return false;
  const Result<uint32_t> icon = os_.window.IconHandle();
  return os_.tray.Tray_Add(*handle, icon ? std::optional<uint32_t>(*icon) : std::nullopt, kTitle);
}

bool Tolvane_S_Events::RemoveIcon() {
  // Without the window's handle the record's own, from Tray_Add, names the icon to remove.
  os_.tray.Tray_Delete(os_.window.Handle().ValueOr(os_.tray.Record().hWnd));
  return true;
}

void Tolvane_S_Events::Cmd_Hide_Click() {
  if (!ended_) os_.window.Hide();
}

void Tolvane_S_Events::lbl_URL_Click() {
  if (ended_) return;
  RunStep([&] { return os_.shell.OpenAddress(os_.window.UrlText()); });
}

void Tolvane_S_Events::mnushow_Click() {
  if (!ended_) os_.window.Show();
}

void Tolvane_S_Events::mnuexit_Click() {
  RunStep([&] { Form_QueryUnload(); });
}

void Tolvane_S_Events::Form_MouseDown(int /*button*/, int /*shift*/, float x, float /*y*/) {
  if (ended_) return;
  const float message = x / os_.screen.TwipsPerPixelX();
  if (message == static_cast<float>(WM_RBUTTONUP)) os_.menu.Popup();
}

void Tolvane_S_Events::Timer1_Timer() {
  if (!ended_) os_.core.Tick();
}

}  // namespace tolvane::ui
