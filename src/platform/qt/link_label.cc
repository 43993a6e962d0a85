// The clickable label: a left-button release inside it is a click.
#include "platform/qt/link_label.h"

#include <QMouseEvent>

namespace tolvane::qt {

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit clicked();
  }
}

}  // namespace tolvane::qt
