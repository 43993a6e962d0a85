// What the window's sequences drive besides the toolkit: the options file and the monitoring.
#pragma once

namespace tolvane::ui {

class ProgramCore {
 public:
  virtual ~ProgramCore() = default;
  // Sets the four check boxes from the settings file. May throw; the caller skips it then.
  virtual void Load_Setting() = 0;
  // Writes the four check boxes' states to the settings file. May throw likewise.
  virtual void Save_Setting() = 0;
  // Sets both upper indexes of the name lists to 0, so the next tick takes a new baseline.
  virtual void ResetMonitor() = 0;
  // One tick of the change detector.
  virtual void Tick() = 0;
};

}  // namespace tolvane::ui
