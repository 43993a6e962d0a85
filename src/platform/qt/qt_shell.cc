// QtShell: QDesktopServices opens the address; no command line is ever built from it.
#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tolvane::qt {

bool QtShell::OpenAddress(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
                 QUrl::StrictMode);
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    return false;
  }
  return QDesktopServices::openUrl(url);
}

}  // namespace tolvane::qt
