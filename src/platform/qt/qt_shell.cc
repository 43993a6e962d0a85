// QtShell: QDesktopServices opens the address; no command line is ever built from it.
#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tolvane::qt {

Status QtShell::OpenAddress(std::string_view address) {
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())),
                 QUrl::StrictMode);
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    return Status::Error("not an http or https address");
  }
  if (!QDesktopServices::openUrl(url)) return Status::Error("the desktop did not take the address");
  return Status::Ok();
}

}  // namespace tolvane::qt
