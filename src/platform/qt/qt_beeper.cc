// Qt_Beeper: QApplication::beep, the window system's bell.
#include "platform/qt/qt_beeper.h"

#include <QApplication>

namespace tolvane::qt {

void Qt_Beeper::Beep() { QApplication::beep(); }

}  // namespace tolvane::qt
