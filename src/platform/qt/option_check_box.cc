// The state mapping of the option check boxes and their two-state clicks.
#include "platform/qt/option_check_box.h"

#include <QProxyStyle>

#include <algorithm>

namespace tolvane::qt {

namespace {

// The application's style, with a check box's square no higher than the box: the boxes are
// 13 pixels high, and a style's larger square lost its bottom edge.
class FittingSquareStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    if ((metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) && widget &&
        widget->height() > 0) {
      return std::min(value, widget->height());
    }
    return value;
  }
};

}  // namespace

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
  auto* style = new FittingSquareStyle;
  style->setParent(this);  // goes with the box
  setStyle(style);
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
