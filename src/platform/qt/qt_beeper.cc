// Qt_Beeper: libcanberra's bell, QApplication::beep as its fallback, one per turn of the loop.
#include "platform/qt/qt_beeper.h"

#include <QApplication>
#include <QTimer>

namespace tolvane::qt {

void Window_System_Bell::Beep() { QApplication::beep(); }

Qt_Beeper::Qt_Beeper()
    : once_(sound_, [this](std::function<void()> task) {
        QTimer::singleShot(0, &turns_, std::move(task));
      }) {}

}  // namespace tolvane::qt
