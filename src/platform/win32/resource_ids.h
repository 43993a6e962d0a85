// The numbers of the program's resources, its controls and its menu items.
#pragma once

// Resources compiled into the executable; the icon with the lowest number is the file's icon.
#define IDI_TOLVANE 1
#define IDC_HAND_CURSOR 2

// Controls on the panel and items of the popup menu.
#define ID_LIST_PROCESS 100
#define ID_CHK_START 101
#define ID_CHK_STOP 102
#define ID_CHK_BEEP 103
#define ID_CHK_LOG 104
#define ID_CMD_HIDE 105
#define ID_CMD_END 106
#define ID_LBL 107
#define ID_LBL_URL 108
#define ID_MNUSHOW 201
#define ID_MNUEXIT 202
