// A check box that holds one option's Check_State: unchecked, checked or grayed.
#pragma once

#include <QCheckBox>

#include "platform/check_boxes.h"

namespace tolvane::qt {

// Qt numbers the states unchecked 0, partially checked 1, checked 2; the options number them
// unchecked 0, checked 1, grayed 2.
Qt::CheckState ToQtState(platform::Check_State state);
platform::Check_State FromQtState(Qt::CheckState state);

class OptionCheckBox : public QCheckBox {
 public:
  OptionCheckBox(const QString& text, QWidget* parent);

  platform::Check_State State() const { return FromQtState(checkState()); }
  // False, with the box unchanged, for anything but 0, 1 and 2.
  bool SetState(int state);

 protected:
  // A click turns a checked box unchecked and any other checked: grayed comes only from the
  // settings file, never from a click.
  void nextCheckState() override;
};

}  // namespace tolvane::qt
