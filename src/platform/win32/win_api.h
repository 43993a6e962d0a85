// The Win32 headers as this layer includes them: without the A/W macros that would rename the
// platform interfaces' own GetPrivateProfileString, WritePrivateProfileString, ShellExecute
// and Shell_NotifyIcon. Every call in this layer names its ANSI or wide form itself.
#pragma once

#include <windows.h>
// windows.h comes first: the headers below need its types.
#include <shellapi.h>
#include <tlhelp32.h>

#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef ShellExecute
#undef Shell_NotifyIcon
