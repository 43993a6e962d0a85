// The state mapping of the option check boxes and their two-state clicks.
#include "platform/qt/option_check_box.h"

namespace tolvane::qt {

Qt::CheckState ToQtState(platform::Check_State state) {
  switch (state) {
    case platform::kChecked:
      return Qt::Checked;
    case platform::kGrayed:
      return Qt::PartiallyChecked;
    default:
      return Qt::Unchecked;
  }
}

platform::Check_State FromQtState(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return platform::kChecked;
    case Qt::PartiallyChecked:
      return platform::kGrayed;
    default:
      return platform::kUnchecked;
  }
}

OptionCheckBox::OptionCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  setTristate(true);
}

bool OptionCheckBox::SetState(int state) {
  if (state < platform::kUnchecked || state > platform::kGrayed) return false;
  setCheckState(ToQtState(state));
  return true;
}

void OptionCheckBox::nextCheckState() {
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace tolvane::qt
