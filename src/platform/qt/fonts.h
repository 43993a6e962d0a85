// The window's fonts, with Japanese fonts of this system standing in for the ones it names.
#pragma once

#include <QFont>

namespace tolvane::qt {

// Maps "ＭＳ Ｐゴシック" to IPA P Gothic, then Noto Sans CJK JP, and the fixed-pitch
// "ＭＳ ゴシック" to IPA Gothic, then Noto Sans Mono CJK JP. Once per process, before any font
// is made.
void InstallFontSubstitutes();

// "ＭＳ Ｐゴシック" 9.75 pt, weight 400: the window's font, shown by the check boxes, the buttons
// and the labels.
QFont WindowFont();
// "ＭＳ Ｐゴシック" 9 pt: the panel's own font.
QFont PanelFont();
// "ＭＳ ゴシック" 9.75 pt, fixed pitch: the event list's font, so its columns line up.
QFont ListFont();

}  // namespace tolvane::qt
