// The window icon and the hand cursor from the built-in pictures.
#include "platform/qt/pictures.h"

#include <QPixmap>

namespace tolvane::qt {

QIcon WindowIcon() { return QIcon(QStringLiteral(":/tolvane/tolvane.xpm")); }

QCursor HandCursor() {
  return QCursor(QPixmap(QStringLiteral(":/tolvane/hand_cursor.xpm")), 12, 1);
}

uint32_t IconHandleOf(const QIcon& icon) {
  if (icon.isNull()) return 0;
  const auto key = static_cast<uint64_t>(icon.cacheKey());
  const auto handle = static_cast<uint32_t>(key ^ (key >> 32));
  return handle == 0 ? 1 : handle;
}

}  // namespace tolvane::qt
