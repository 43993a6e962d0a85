// Font substitution and the three fonts of the window.
#include "platform/qt/fonts.h"

#include <QStringList>

namespace tolvane::qt {

namespace {

const QString kProportional = QStringLiteral("ＭＳ Ｐゴシック");
const QString kFixed = QStringLiteral("ＭＳ ゴシック");

QFont Make_Font(const QString& family, double points, QFont::StyleHint hint) {
  QFont font(family);
  font.setPointSizeF(points);
  font.setWeight(QFont::Normal);
  font.setStyleHint(hint);
  return font;
}

}  // namespace

void Install_Font_Substitutes() {
  QFont::insertSubstitutions(kProportional,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont::insertSubstitutions(
      kFixed, {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
}

QFont Window_Font() { return Make_Font(kProportional, 9.75, QFont::SansSerif); }

QFont Panel_Font() { return Make_Font(kProportional, 9, QFont::SansSerif); }

QFont List_Font() {
  QFont font = Make_Font(kFixed, 9.75, QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace tolvane::qt
