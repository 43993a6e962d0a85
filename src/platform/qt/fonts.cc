// Font substitution and the three fonts of the window.
#include "platform/qt/fonts.h"

#include <QStringList>

namespace tolvane::qt {

namespace {

// The window's fonts ask for one of these two family names, and the substitutes are registered
// under the same strings, so Qt turns to them when the named family is not installed.
const QString kProportional = QStringLiteral("ＭＳ Ｐゴシック");
const QString kFixed = QStringLiteral("ＭＳ ゴシック");

QFont MakeFont(const QString& family, double points, QFont::StyleHint hint) {
  QFont font(family);
  // The QFont constructor takes whole points, so 9.75 would lose its fraction there.
  font.setPointSizeF(points);
  font.setWeight(QFont::Normal);
  font.setStyleHint(hint);
  return font;
}

}  // namespace

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(kProportional,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(
      kFixed, {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
}

QFont WindowFont() { return MakeFont(kProportional, 9.75, QFont::SansSerif); }

QFont PanelFont() { return MakeFont(kProportional, 9, QFont::SansSerif); }

QFont ListFont() {
  QFont font = MakeFont(kFixed, 9.75, QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace tolvane::qt
