// The Win32 headers as this layer includes them: without the A/W macros that would rename the
// platform interfaces' own GetPrivateProfileString, WritePrivateProfileString and
// Shell_NotifyIcon. Every call in this layer names its ANSI or wide form itself.
#pragma once

// The project's headers that use names which Windows defines as macros (WM_LBUTTONDOWN, NIM_ADD
// and others) come first, so that their own declarations stand. Code that
// includes this header uses those names only in Windows' sense.
#include "platform/shell.h"
#include "platform/tray.h"
#include "ui/notify_icon_data.h"
#include "ui/tolvane_s_events.h"
// The Windows headers after them.
#include <windows.h>
// windows.h comes first: the headers below need its types.
#include <shellapi.h>
#include <tlhelp32.h>

#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef Shell_NotifyIcon
