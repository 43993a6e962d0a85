// QtBeeper: libcanberra's bell, QApplication::beep as its fallback, one per turn of the loop.
#include "platform/qt/qt_beeper.h"

#include <QApplication>
#include <QTimer>

namespace tolvane::qt {

void WindowSystemBell::Beep() { QApplication::beep(); }

QtBeeper::QtBeeper()
    : once_(sound_, [this](std::function<void()> task) {
        QTimer::singleShot(0, &turns_, std::move(task));
      }) {}

}  // namespace tolvane::qt
