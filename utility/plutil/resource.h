// PLUtil's resource and command ids, for the resource script, the sources and the tests alike.
// Plain macros, since the resource compiler reads this file too. The options files name menu
// items by these numbers written out ("1002=..."), so a number never changes.
#pragma once

// The menu bar and the icon.
#define IDR_PLUTIL 128

// Dialog templates: the framework's standard font, the about box and the account dialog.
#define IDD_STANDARD_FONT 500
#define IDD_ABOUT 513
#define IDD_ACCOUNT 516

// Menu commands. ID_QUIT is the framework's close command.
#define ID_STOP_SERVER 1001
#define ID_REFRESH 1002
#define ID_TOPMOST 1005
#define ID_SYSTEM_FONT 1006
#define ID_ABOUT 1007
#define ID_START_SERVICE 1009
#define ID_ACCOUNT 1011
#define ID_QUIT 9997

// Controls of the about box.
#define IDC_ABOUT_NAME 1002
#define IDC_ABOUT_PURPOSE 1003
#define IDC_ABOUT_VERSIONS 1004
#define IDC_ABOUT_ICON 1010

// Controls of the account dialog.
#define IDC_ACCOUNT_NAME 1021
#define IDC_ACCOUNT_PASSWORD 1022
#define IDC_ACCOUNT_NAME_LABEL 1031
#define IDC_ACCOUNT_PASSWORD_LABEL 1032
