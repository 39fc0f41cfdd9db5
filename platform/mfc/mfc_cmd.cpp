// Command-state updates of menu items. The item is addressed by position, so items without ids of
// their own (or with the same id twice) are updated exactly where the popup shows them.
#include "mfc_cmd.h"

namespace {

// Check and radio marks live in the item's type and state together: read both, change, write.
void setMark(HMENU menu, UINT index, bool checked, bool radio) noexcept {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    if (!::GetMenuItemInfoW(menu, index, TRUE, &info)) return;
    info.fType = radio ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
    info.fState = checked ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
    ::SetMenuItemInfoW(menu, index, TRUE, &info);
}

} // namespace

void CCmdUI::Enable(BOOL on) {
    m_bEnableChanged = TRUE;
    if (m_hMenu == nullptr) return;
    ::EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int check) {
    if (m_hMenu == nullptr) return;
    setMark(m_hMenu, m_nIndex, check != 0, false);
}

void CCmdUI::SetRadio(BOOL on) {
    if (m_hMenu == nullptr) return;
    setMark(m_hMenu, m_nIndex, on != FALSE, on != FALSE);
}

void CCmdUI::SetText(const wchar_t* text) {
    if (m_hMenu == nullptr || text == nullptr) return;
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(text);
    ::SetMenuItemInfoW(m_hMenu, m_nIndex, TRUE, &info);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    // Separators (0) and popups (0xFFFF in the low word) have no command to ask about.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || target == nullptr) return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
    // A target that answered without touching the state still knows the command: enabled. Nobody
    // answering means nobody would run it either, so the item is greyed.
    if (disableIfNoHandler && !m_bEnableChanged) Enable(handled);
    return handled;
}
