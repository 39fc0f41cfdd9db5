// The demo program's menu command ids, for its resource script, its sources and scripts/run alike.
// Plain macros, since the resource compiler reads this file too. The text menu definition
// (demo_menu.txt) names its items by these numbers written out, so a number never changes.
#pragma once

#define ID_COLOURFUL 100
#define ID_SAMPLE_DIALOG 101
// The framework's close command.
#define ID_QUIT 9997
