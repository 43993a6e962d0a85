// The four option boxes by option, and List_Process fed one line at a time.
#include "platform/qt/form_controls.h"

namespace tolvane::qt {

OptionCheckBox& FormCheckBoxes::Box(platform::Option option) const {
  switch (option) {
    case platform::Option::kStart:
      return *form_.Chk_Start;
    case platform::Option::kStop:
      return *form_.Chk_Stop;
    case platform::Option::kBeep:
      return *form_.Chk_Beep;
    case platform::Option::kLog:
      break;
  }
  return *form_.Chk_Log;
}

platform::Check_State FormCheckBoxes::State(platform::Option option) const {
  return Box(option).State();
}

bool FormCheckBoxes::SetState(platform::Option option, int state) {
  return Box(option).SetState(state);
}

void FormEventList::AppendLine(std::string_view line) {
  form_.List_Process->addItem(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace tolvane::qt
