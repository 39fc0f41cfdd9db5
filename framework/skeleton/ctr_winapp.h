// The framework's application: the start-up steps every program runs before its own
// initialisation, and the instance slot it holds while it lives.
#pragma once

#include "mfc.h"

#include <cstdint>

class CTR_WinApp : public CWinAppEx {
  public:
    using CWinAppEx::CWinAppEx;
    ~CTR_WinApp() override;

    // Instance slot, environment, display sizes, palette, cursors, system colours, home
    // directory and text output, input modules, in this order.
    BOOL InitInstance() override;
};
