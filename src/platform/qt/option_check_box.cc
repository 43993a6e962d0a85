// The state mapping of the option check boxes and their two-state clicks.
#include "platform/qt/option_check_box.h"

namespace tolvane::qt {

Qt::CheckState To_Qt_State(platform::Check_State state) {
  switch (state) {
    case platform::kChecked:
      return Qt::Checked;
    case platform::kGrayed:
      return Qt::PartiallyChecked;
    default:
      return Qt::Unchecked;
  }
}

platform::Check_State From_Qt_State(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return platform::kChecked;
    case Qt::PartiallyChecked:
      return platform::kGrayed;
    default:
      return platform::kUnchecked;
  }
}

Option_Check_Box::Option_Check_Box(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setTristate(true);
}

bool Option_Check_Box::Set_State(int state) {
  if (state < platform::kUnchecked || state > platform::kGrayed) return false;
  setCheckState(To_Qt_State(state));
  return true;
}

void Option_Check_Box::nextCheckState() {
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace tolvane::qt
