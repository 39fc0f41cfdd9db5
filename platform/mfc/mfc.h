// The framework stand-in in one include.
#pragma once

#include "mfc_app.h"
#include "mfc_cmd.h"
#include "mfc_controls.h"
#include "mfc_dialog.h"
#include "mfc_docview.h"
#include "mfc_frame.h"
#include "mfc_gdi.h"
#include "mfc_menubar.h"
#include "mfc_msgbox.h"
#include "mfc_statusbar.h"
#include "mfc_toolbar.h"
#include "mfc_visualmanager.h"
#include "mfc_wnd.h"
