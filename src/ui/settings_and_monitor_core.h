// The program core behind the window: the settings file and the monitoring wired together.
#pragma once

#include "monitor/monitor.h"
#include "platform/check_boxes.h"
#include "platform/profile.h"
#include "platform/runtime.h"
#include "ui/program_core.h"

namespace tolvane::ui {

class SettingsAndMonitorCore : public ProgramCore {
 public:
  // A settings file that cannot be written is told to diagnostics, when given.
  SettingsAndMonitorCore(platform::Profile& profile, platform::ProgramFolder& folder,
                         platform::CheckBoxes& boxes, monitor::Monitor& monitor,
                         platform::Diagnostics* diagnostics = nullptr)
      : profile_(profile),
        folder_(folder),
        boxes_(boxes),
        monitor_(monitor),
        diagnostics_(diagnostics) {}

  void Load_Setting() override;
  void Save_Setting() override;
  void ResetMonitor() override { monitor_.Reset(); }
  void Tick() override { monitor_.Tick(); }

 private:
  platform::Profile& profile_;
  platform::ProgramFolder& folder_;
  platform::CheckBoxes& boxes_;
  monitor::Monitor& monitor_;
  platform::Diagnostics* diagnostics_;
};

}  // namespace tolvane::ui
