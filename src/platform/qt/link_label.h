// A label that reports a click of the left mouse button on it.
#pragma once

#include <QLabel>

namespace tolvane::qt {

class LinkLabel : public QLabel {
  Q_OBJECT

 public:
  using QLabel::QLabel;

 signals:
  // The left button was pressed and released over the label.
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace tolvane::qt
