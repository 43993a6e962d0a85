// The main window and the screen as the window's start-up and exit sequences drive them.
#pragma once

#include <cstdint>
#include <string>

#include "base/status.h"

namespace tolvane::platform {

// A length on the screen in twips (1/1440 inch); fractions are possible.
using Twips = double;

// The screen that holds the main window.
class Screen {
 public:
  virtual ~Screen() = default;
  // The whole screen's width and height; a failure when the toolkit cannot tell.
  virtual Result<Twips> Width() const = 0;
  virtual Result<Twips> Height() const = 0;
  // How many twips make one pixel in the horizontal direction (15 at 96 dots per inch).
  virtual float TwipsPerPixelX() const = 0;
};

// The main window with its panel, its timer and its web-address label. Every operation that
// returns a Status fails when the toolkit refuses it; the window is then as it was.
class Window {
 public:
  virtual ~Window() = default;

  // The window's outer size, frame and title bar included; a failure when it cannot be read.
  virtual Result<Twips> OuterWidth() const = 0;
  virtual Result<Twips> OuterHeight() const = 0;
  // Gives the window a new outer width or height; the other one stays.
  virtual Status SetOuterWidth(Twips width) = 0;
  virtual Status SetOuterHeight(Twips height) = 0;
  // The size of the panel that holds every control; a failure when it cannot be read.
  virtual Result<Twips> PanelWidth() const = 0;
  virtual Result<Twips> PanelHeight() const = 0;
  // Places the window's outer top-left corner at (left, top) on the screen; the size stays.
  virtual Status Move(Twips left, Twips top) = 0;

  // Takes the window off the screen; the timer and the icon's notifications go on.
  virtual Status Hide() = 0;
  // Puts the window on the screen, not modal and without owner; a shown window stays shown.
  virtual Status Show() = 0;

  // The window's handle and the handle of its icon picture as 32-bit numbers; a failure when the
  // toolkit has none to give.
  virtual Result<uint32_t> Handle() const = 0;
  virtual Result<uint32_t> IconHandle() const = 0;

  // The text that the web-address label shows now (UTF-8).
  virtual std::string UrlText() const = 0;

  // Starts the 500 ms timer; its ticks go on until the program ends.
  virtual Status EnableTimer() = 0;

  // Ends the program at once: the timer stops, the window goes, and the message loop returns
  // without running another handler of the window. Never fails.
  virtual void EndProgram() = 0;
};

}  // namespace tolvane::platform
