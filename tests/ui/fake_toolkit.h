// Fakes of the window, screen, menu, shell, notification area and program core, logging each call.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/window.h"
#include "ui/program_core.h"

namespace tolvane::ui::test {

// The calls of every fake in the order they came.
struct ToolkitCalls {
  // Lets the window code run without a display by replacing the platform and the program core. The
  // fakes that log keep a reference to one ToolkitCalls, so calls to different objects fall into a
  // single ordered list, which must outlive them. Tests set the public fields to make a read or an
  // action fail. FakeScreen answers reads and logs nothing.
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  // Counts exact matches of the whole text, so "move" does not count "move 10,20".
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

// The cast drops the fraction toward zero, so 2.7 is logged as "2"; the value must fit a long
// long.
inline std::string Num(double v) { return std::to_string(static_cast<long long>(v)); }

// A value the fake holds, or the failure of one that it does not.
template <typename T>
Result<T> Held(const std::optional<T>& value) {
  if (!value) return Status::Error("not there");
  return *value;
}

inline Status Allowed(bool allowed) { return allowed ? Status::Ok() : Status::Error("refused"); }

class FakeWindow : public platform::Window {
 public:
  explicit FakeWindow(ToolkitCalls& log) : log_(log) {}

  // The outer size exceeds the panel by 330 across and 525 down, so code that mixes up the two
  // gets visibly different numbers.
  platform::Twips outer_w = 10065, outer_h = 4860, panel_w = 9735, panel_h = 4335;
  bool panel_readable = true, size_allowed = true, move_allowed = true, hide_allowed = true;
  // Setting either to nullopt makes its read fail, as for a window that has no handle.
  std::optional<uint32_t> handle = 0x1234, icon = 0xABCD;
  std::string url = "https://example.org/tolvane/";

  Result<platform::Twips> OuterWidth() const override { return outer_w; }
  Result<platform::Twips> OuterHeight() const override { return outer_h; }
  Status SetOuterWidth(platform::Twips w) override {
    // Refused before outer_w changes and before anything is logged, so a later read still gives
    // the old width and a logged line means that the size was set.
    if (!size_allowed) return Allowed(false);
    outer_w = w;
    log_.Add("width " + Num(w));
    return Status::Ok();
  }
  Status SetOuterHeight(platform::Twips h) override {
    if (!size_allowed) return Allowed(false);
    outer_h = h;
    log_.Add("height " + Num(h));
    return Status::Ok();
  }
  Result<platform::Twips> PanelWidth() const override {
    // Both branches become one optional type, and Held turns the empty one into a failed read.
    return Held(panel_readable ? std::optional(panel_w) : std::nullopt);
  }
  Result<platform::Twips> PanelHeight() const override {
    return Held(panel_readable ? std::optional(panel_h) : std::nullopt);
  }
  Status Move(platform::Twips left, platform::Twips top) override {
    if (!move_allowed) return Allowed(false);
    log_.Add("move " + Num(left) + "," + Num(top));
    return Status::Ok();
  }
  Status Hide() override {
    if (!hide_allowed) return Allowed(false);
    log_.Add("hide");
    return Status::Ok();
  }
  Status Show() override {
    log_.Add("show");
    return Status::Ok();
  }
  Result<uint32_t> Handle() const override { return Held(handle); }
  Result<uint32_t> IconHandle() const override { return Held(icon); }
  std::string UrlText() const override { return url; }
  // Starts no real timer: a test that wants a tick calls the timer's handler itself.
  Status EnableTimer() override {
    log_.Add("timer");
    return Status::Ok();
  }
  // Logs and returns, so a test can go on to check that nothing more happens after the end.
  void EndProgram() override { log_.Add("end"); }

 private:
  ToolkitCalls& log_;
};

class FakeScreen : public platform::Screen {
 public:
  // At 15 twips per pixel this is a screen of 1280 by 960 pixels. An empty width or height makes
  // that read fail.
  std::optional<platform::Twips> width = 19200, height = 14400;
  float twips_per_pixel = 15;
  Result<platform::Twips> Width() const override { return Held(width); }
  Result<platform::Twips> Height() const override { return Held(height); }
  float TwipsPerPixelX() const override { return twips_per_pixel; }
};

class FakeMenu : public platform::PopupMenu {
 public:
  explicit FakeMenu(ToolkitCalls& log) : log_(log) {}
  void Popup() override { log_.Add("popup"); }

 private:
  ToolkitCalls& log_;
};

class FakeShell : public platform::Shell {
 public:
  explicit FakeShell(ToolkitCalls& log) : log_(log) {}
  bool answer = true;
  Status OpenAddress(std::string_view address) override {
    // Logged before the answer is looked at, so unlike the window's refused actions a failed
    // opening leaves a line too.
    log_.Add("open " + std::string(address));
    return answer ? Status::Ok() : Status::Error("no program for web addresses");
  }

 private:
  ToolkitCalls& log_;
};

class FakeNotifyArea : public platform::NotifyArea {
 public:
  explicit FakeNotifyArea(ToolkitCalls& log) : log_(log) {}
  std::vector<platform::NotifyIcon> records;
  Status Shell_NotifyIcon(platform::NotifyCommand command,
                          const platform::NotifyIcon& record) override {
    // Any command other than NIM_ADD is logged as a delete.
    log_.Add(command == platform::NotifyCommand::NIM_ADD ? "icon add" : "icon delete");
    // Stores a copy, so the record can be examined after the caller has changed or dropped its
    // own.
    records.push_back(record);
    return Status::Error("refused");  // a refusal that nobody looks at
  }

 private:
  ToolkitCalls& log_;
};

class FakeCore : public ProgramCore {
 public:
  explicit FakeCore(ToolkitCalls& log) : log_(log) {}
  bool load_throws = false, save_throws = false;
  void Load_Setting() override {
    // Throws before logging, so a failed load leaves no line; saving does the same.
    if (load_throws) throw std::runtime_error("settings file unreadable");
    log_.Add("load settings");
  }
  void Save_Setting() override {
    if (save_throws) throw std::runtime_error("settings file unwritable");
    log_.Add("save settings");
  }
  void ResetMonitor() override { log_.Add("reset monitor"); }
  void Tick() override { log_.Add("tick"); }

 private:
  ToolkitCalls& log_;
};

}  // namespace tolvane::ui::test
