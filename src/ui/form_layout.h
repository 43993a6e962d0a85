// The main window Tolvane_S as every toolkit draws it: where each control stands on the panel,
// the captions, the background colour and Timer1's interval.
#pragma once

#include <cstdint>

#include "monitor/tick_interval.h"

namespace tolvane::ui {

// A rectangle in twips: left and top from the top-left corner of the panel Pic_B (of the
// window's client area for Pic_B itself), then width and height.
struct TwipsRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// A control with a caption of its own (UTF-8).
struct CaptionedControl {
  const char* caption;
  TwipsRect place;
};

struct FormLayout {
  TwipsRect Pic_B;
  TwipsRect List_Process;
  CaptionedControl Chk_Start;
  CaptionedControl Chk_Stop;
  CaptionedControl Chk_Beep;
  CaptionedControl Chk_Log;
  CaptionedControl Cmd_Hide;
  CaptionedControl Cmd_End;
  // The two labels take the size of their text: only their top-left corners are given. The
  // credit line lbl stands left of the web address lbl_URL.
  TwipsRect lbl;
  TwipsRect lbl_URL;
};

inline constexpr FormLayout kForm{
    .Pic_B = {0, 0, 9735, 4335},
    .List_Process = {180, 180, 9315, 2985},
    .Chk_Start = {"開始したﾌﾟﾛｸﾞﾗﾑを監視", {180, 3300, 2295, 195}},
    .Chk_Stop = {"終了したﾌﾟﾛｸﾞﾗﾑを監視", {180, 3540, 2295, 195}},
    .Chk_Beep = {"ﾌﾟﾛｸﾞﾗﾑ開始時は音で知らせる", {2940, 3300, 2895, 195}},
    .Chk_Log = {"ﾛｸﾞﾌｧｲﾙに記録する (CSV)", {2940, 3540, 2595, 195}},
    .Cmd_Hide = {"非表示", {6840, 3360, 1275, 375}},
    .Cmd_End = {"終了", {8160, 3360, 1275, 375}},
    .lbl = {180, 3900, 0, 0},
    .lbl_URL = {2880, 3900, 0, 0},
};

// The window's title, and the tip of its notification-area icon.
inline constexpr char kTitle[] = "トルヴァン";
// The items of the menu mnupop: show the window, end the program.
inline constexpr char kMnuShowCaption[] = "表示";
inline constexpr char kMnuExitCaption[] = "終了";

// A colour by its red, green and blue parts.
struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// The form's and the panel's background, which the labels and check boxes show through.
inline constexpr Rgb kBackColor{192, 192, 192};

inline constexpr auto kTimer1Interval = monitor::kTickInterval;

}  // namespace tolvane::ui
