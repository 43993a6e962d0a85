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

// Whether an icon named "tolvane" is installed in the hicolor icon theme of one of the XDG data
// folders, where a StatusNotifierItem host finds it by that name whatever theme Qt itself uses
// (none on sway). Looks at the folders on each call.
bool IconThemeHoldsIcon();

// The icon for the notification area: picture, under the name "tolvane" wherever the theme
// holds that icon, so that the host can draw the theme's own at the size it needs. Without it
// the picture goes nameless: a host told a name that it cannot find draws nothing, also when
// the picture goes along with the name (lxqt-panel).
QIcon TrayPicture(const QIcon& picture);

// A 32-bit number that names icon for as long as it lives, as the icon record carries it;
// 0 for a null icon.
uint32_t IconHandleOf(const QIcon& icon);

}  // namespace tolvane::qt
