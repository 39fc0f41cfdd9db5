// The menu bar: items by command id through the frame's window menu, and menus made at run time
// shown as copies.
#include "mfc_menubar.h"

#include "menu_walk.h"

#include <cwchar>

namespace {

// A menu deeper than the one walk goes is not copied further either.
constexpr int kMaxDepth = plwin::kMenuWalkDepth;

// Calls visit(menu, position) for every item of the id, depth first; stops when visit says so.
template <typename Visit>
bool forEachItem(HMENU menu, UINT commandId, int depth, Visit&& visit) noexcept {
    return plwin::walkMenu(
        menu, depth, [&](HMENU owner, int position, const MENUITEMINFOW& info, int) noexcept {
            if (info.hSubMenu != nullptr || info.wID != commandId)
                return plwin::MenuVisit::kContinue;
            return visit(owner, static_cast<UINT>(position)) ? plwin::MenuVisit::kContinue
                                                             : plwin::MenuVisit::kStop;
        });
}

HMENU copyMenu(HMENU source, bool popup, int depth) noexcept {
    if (depth > kMaxDepth) return nullptr;
    const HMENU copy = popup ? ::CreatePopupMenu() : ::CreateMenu();
    if (copy == nullptr) return nullptr;
    const int count = ::GetMenuItemCount(source);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING | MIIM_DATA |
                     MIIM_BITMAP;
        info.dwTypeData = text;
        info.cch = 256;
        if (!::GetMenuItemInfoW(source, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.hSubMenu != nullptr) {
            info.hSubMenu = copyMenu(info.hSubMenu, true, depth + 1);
            if (info.hSubMenu == nullptr) info.fMask &= ~static_cast<UINT>(MIIM_SUBMENU);
        }
        info.dwTypeData = text;
        if (!::InsertMenuItemW(copy, static_cast<UINT>(i), TRUE, &info) &&
            info.hSubMenu != nullptr) {
            ::DestroyMenu(info.hSubMenu);
        }
    }
    return copy;
}

} // namespace

CMFCMenuBar::~CMFCMenuBar() {
    // A copy no window shows any more is still ours; one still shown goes with its window.
    const HWND frame = frameWindow();
    if (ownCopy_ != nullptr && ::IsMenu(ownCopy_) &&
        (frame == nullptr || ::GetMenu(frame) != ownCopy_)) {
        ::DestroyMenu(ownCopy_);
    }
}

BOOL CMFCMenuBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    const DWORD windowStyle = takeBarStyle(style) | WS_CHILD;
    return CreateEx(0, nullptr, L"", windowStyle, RECT{0, 0, 0, 0}, parent, id);
}

HWND CMFCMenuBar::frameWindow() const noexcept {
    return m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr;
}

void CMFCMenuBar::CreateFromMenu(HMENU menu, BOOL makeDefault, BOOL forceUpdate) noexcept {
    (void)makeDefault, (void)forceUpdate;
    const HWND frame = frameWindow();
    if (frame == nullptr || menu == nullptr) return;
    const HMENU copy = copyMenu(menu, false, 0);
    if (copy == nullptr) return;
    const HMENU previous = ::GetMenu(frame);
    if (!::SetMenu(frame, copy)) {
        ::DestroyMenu(copy);
        return;
    }
    if (previous != nullptr && previous == ownCopy_) ::DestroyMenu(previous);
    ownCopy_ = copy;
    Repaint();
}

HMENU CMFCMenuBar::GetHMenu() const noexcept {
    const HWND frame = frameWindow();
    return frame != nullptr ? ::GetMenu(frame) : nullptr;
}

BOOL CMFCMenuBar::SetMenuItemText(UINT commandId, const wchar_t* text) noexcept {
    const HMENU menu = GetHMenu();
    bool found = false, onTop = false;
    forEachItem(menu, commandId, 0, [&](HMENU owner, UINT position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<wchar_t*>(text != nullptr ? text : L"");
        if (::SetMenuItemInfoW(owner, position, TRUE, &info)) found = true;
        onTop = onTop || owner == menu;
        return true;
    });
    if (onTop) Repaint();
    return found ? TRUE : FALSE;
}

BOOL CMFCMenuBar::GetMenuItemText(UINT commandId, wchar_t* buffer, int size) const noexcept {
    if (buffer == nullptr || size <= 0) return FALSE;
    buffer[0] = L'\0';
    bool found = false;
    forEachItem(GetHMenu(), commandId, 0, [&](HMENU owner, UINT position) {
        found = ::GetMenuStringW(owner, position, buffer, size, MF_BYPOSITION) >= 0;
        return false;
    });
    return found ? TRUE : FALSE;
}

void CMFCMenuBar::RecalcLayout() noexcept {
    Repaint();
}

void CMFCMenuBar::Repaint() noexcept {
    if (const HWND frame = frameWindow(); frame != nullptr) ::DrawMenuBar(frame);
}

SIZE CMFCMenuBar::CalcFixedLayout(const RECT& available) {
    return SIZE{available.right - available.left, 0};
}
