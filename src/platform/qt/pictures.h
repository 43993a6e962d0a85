// The program's own pictures: the window icon and the hand cursor, built in as resources.
#pragma once

#include <QCursor>
#include <QIcon>

#include <cstdint>

namespace tolvane::qt {

// The 32 x 32 window icon: a green computer monitor with a blue screen.
QIcon WindowIcon();

// The hand cursor: a white hand pointing up with a blue cuff, hot spot at the index finger's tip.
QCursor HandCursor();

// The icon for the notification area: the desktop icon theme's "tolvane" where the theme holds
// one, otherwise picture under that name. A StatusNotifierItem host is told the name in either
// case, and draws the picture, which goes along with it, when its theme lacks the name.
QIcon TrayPicture(const QIcon& picture);

// A 32-bit number that names icon for as long as it lives, as the icon record carries it;
// 0 for a null icon.
uint32_t IconHandleOf(const QIcon& icon);

}  // namespace tolvane::qt
