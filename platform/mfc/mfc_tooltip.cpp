// CToolTipCtrl: each call is one message to the system's tool tip control.
#include "mfc_tooltip.h"

#include "mfc_common_controls.h"

// Keeps one tool tip window and registers other windows with it as tools. Create comes first, then
// AddTool for each window; RelayEvent must then be fed the mouse messages, because the tools are
// not subclassed. The control finds a tool by its parent and its own handle, which infoOf fills in
// alike for every call. A tool must therefore keep its parent from AddTool to DelTool.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) noexcept {
    if (!plmfc::initCommonControls(ICC_WIN95_CLASSES)) return FALSE;
    const RECT anywhere{CW_USEDEFAULT, 0, 0, 0};
    if (!CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, anywhere, parent, 0)) {
        return FALSE;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

int CToolTipCtrl::SetMaxTipWidth(int width) noexcept {
    // Returns the previous limit; setting one lets long tips break into several lines.
    return static_cast<int>(SendMessageW(TTM_SETMAXTIPWIDTH, 0, width));
}

TTTOOLINFOW CToolTipCtrl::infoOf(HWND tool, const wchar_t* text) noexcept {
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND; // the owner relays the messages
    info.hwnd = ::GetParent(tool);
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<wchar_t*>(text);
    return info;
}

BOOL CToolTipCtrl::HasTool(HWND tool) noexcept {
    // The null text asks only whether the tool is registered.
    TTTOOLINFOW info = infoOf(tool, nullptr);
    return static_cast<BOOL>(SendMessageW(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(HWND tool, const wchar_t* text) noexcept {
    TTTOOLINFOW info = infoOf(tool, text);
    return static_cast<BOOL>(SendMessageW(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::UpdateTipText(const wchar_t* text, HWND tool) noexcept {
    TTTOOLINFOW info = infoOf(tool, text);
    SendMessageW(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::DelTool(HWND tool) noexcept {
    TTTOOLINFOW info = infoOf(tool, nullptr);
    SendMessageW(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::RelayEvent(MSG* msg) noexcept {
    // Lets the owner relay messages even while no tip window exists.
    if (m_hWnd != nullptr && msg != nullptr) {
        SendMessageW(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
    }
}
