// UnusableDisplayFallback: a message handler that takes Qt's fatal message while it is armed.
#include "platform/qt/display_start/unusable_display_fallback.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace tolvane::qt {

namespace {

const std::function<int()>* armed = nullptr;
QtMessageHandler previous = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::function<int()>* instead = armed;
  if (type != QtFatalMsg || !instead) {
    if (previous) previous(type, context, message);
    return;
  }
  // Qt's own explanation (a reinstall, the list of plugins) does not fit: the program goes on.
  armed = nullptr;
  qInstallMessageHandler(previous);
  const int status = (*instead)();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

UnusableDisplayFallback::UnusableDisplayFallback(std::function<int()> instead_of_abort)
    : instead_of_abort_(std::move(instead_of_abort)) {
  armed = &instead_of_abort_;
  previous = qInstallMessageHandler(OnMessage);
}

UnusableDisplayFallback::~UnusableDisplayFallback() {
  if (armed != &instead_of_abort_) return;  // already fired
  armed = nullptr;
  qInstallMessageHandler(previous);
}

}  // namespace tolvane::qt
