// Tool tips of the stand-in: a thin wrapper over the system's tool tip control whose tools are
// identified by their windows (TTF_IDISHWND, owner = the tool's parent). The owner of the wrapper
// relays its messages with RelayEvent.
#pragma once

#include "mfc_wnd.h"

#include <commctrl.h>

class CToolTipCtrl : public CWnd {
  public:
    // A tool tip window owned by the parent's window.
    BOOL Create(CWnd* parent, DWORD style = TTS_ALWAYSTIP) noexcept;
    int SetMaxTipWidth(int width) noexcept;
    [[nodiscard]] BOOL HasTool(HWND tool) noexcept;
    BOOL AddTool(HWND tool, const wchar_t* text) noexcept;
    void UpdateTipText(const wchar_t* text, HWND tool) noexcept;
    void DelTool(HWND tool) noexcept;
    void RelayEvent(MSG* msg) noexcept;

  private:
    static TTTOOLINFOW infoOf(HWND tool, const wchar_t* text) noexcept;
};
