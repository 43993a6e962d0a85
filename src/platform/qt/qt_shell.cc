// QtShell: QDesktopServices opens the address; no command line is ever built from it.
#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace tolvane::qt {

bool QtShell::ShellExecute(uint32_t /*window*/, std::string_view operation, std::string_view file,
                           std::string_view /*parameters*/, std::string_view /*directory*/,
                           int /*show_command*/) {
  if (operation != "open") return false;
  const QUrl url(QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())),
                 QUrl::StrictMode);
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    return false;
  }
  return QDesktopServices::openUrl(url);
}

}  // namespace tolvane::qt
