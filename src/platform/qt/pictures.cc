// The window icon and the hand cursor from the built-in pictures.
#include "platform/qt/pictures.h"

#include <QDir>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStringList>

namespace tolvane::qt {

namespace {

// Loads the built-in pictures and decides whether the tray icon carries a name. TrayPicture wraps
// its picture in an engine that passes drawing on and adds the name, but only when a search of the
// data folders finds an icon file called that. IconHandleOf is separate and works on an icon's
// cache key.
const QString kThemeName = QStringLiteral("tolvane");

// A picture that answers the theme's name when asked for its name.
class NamedPicture final : public QIconEngine {
 public:
  explicit NamedPicture(const QIcon& picture) : picture_(picture) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    picture_.paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return picture_.pixmap(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return picture_.availableSizes(mode, state);
  }
  QString iconName() override { return kThemeName; }
  QIconEngine* clone() const override { return new NamedPicture(picture_); }

 private:
  QIcon picture_;
};

}  // namespace

QIcon WindowIcon() { return QIcon(QStringLiteral(":/tolvane/tolvane.xpm")); }

QCursor HandCursor() {
  return QCursor(QPixmap(QStringLiteral(":/tolvane/hand_cursor.xpm")), 12, 1);
}

bool IconThemeHoldsIcon() {
  const QStringList themes =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                QStringLiteral("icons/hicolor"), QStandardPaths::LocateDirectory);
  for (const QString& theme : themes) {
    for (const QString& size : QDir(theme).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      // A file such as icons/hicolor/48x48/apps/tolvane.png counts; the size folder and the
      // extension may be anything.
      const QDir apps(theme + QLatin1Char('/') + size + QStringLiteral("/apps"));
      if (!apps.entryList({kThemeName + QStringLiteral(".*")}, QDir::Files).isEmpty()) return true;
    }
  }
  return false;
}

QIcon TrayPicture(const QIcon& picture) {
  if (!IconThemeHoldsIcon()) return picture;
  // The QIcon takes ownership of the engine.
  return QIcon(new NamedPicture(picture));
}

uint32_t IconHandleOf(const QIcon& icon) {
  if (icon.isNull()) return 0;
  const auto key = static_cast<uint64_t>(icon.cacheKey());
  // Folds both halves of the key together, so that a change in either shows: 0x0000000500000003
  // gives 5 ^ 3 = 6.
  const auto handle = static_cast<uint32_t>(key ^ (key >> 32));
  // Equal halves fold to 0, which is kept for the null icon, so they give 1.
  return handle == 0 ? 1 : handle;
}

}  // namespace tolvane::qt
