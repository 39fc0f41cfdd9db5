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

plwin::UniqueMenu copyMenu(HMENU source, bool popup, int depth) noexcept {
    if (depth > kMaxDepth) return plwin::UniqueMenu();
    plwin::UniqueMenu copy(popup ? ::CreatePopupMenu() : ::CreateMenu());
    if (!copy) return copy;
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
        plwin::UniqueMenu popupCopy;
        if (info.hSubMenu != nullptr) {
            popupCopy = copyMenu(info.hSubMenu, true, depth + 1);
            info.hSubMenu = popupCopy.get();
            if (!popupCopy) info.fMask &= ~static_cast<UINT>(MIIM_SUBMENU);
        }
        info.dwTypeData = text;
        // An inserted popup is the copy's from now on and goes with it.
        if (::InsertMenuItemW(copy.get(), static_cast<UINT>(i), TRUE, &info))
            (void)popupCopy.release();
    }
    return copy;
}

} // namespace

CMFCMenuBar::~CMFCMenuBar() {
    dropOwnCopy();
}

void CMFCMenuBar::dropOwnCopy() noexcept {
    // A window destroyed showing the copy took it along, so only a live menu is destroyed.
    const HWND frame = frameWindow();
    if (ownCopy_ && ::IsMenu(ownCopy_.get()) &&
        (frame == nullptr || ::GetMenu(frame) != ownCopy_.get())) {
        ownCopy_.reset();
    } else {
        (void)ownCopy_.release();
    }
}

BOOL CMFCMenuBar::Create(CWnd* parent, DWORD style, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    // WS_CHILD is added whatever the caller passes, since frameWindow finds the frame as this
    // window's parent.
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
    plwin::UniqueMenu copy = copyMenu(menu, false, 0);
    if (!copy || !::SetMenu(frame, copy.get())) return;
    // The copy shown before is off the window now.
    dropOwnCopy();
    ownCopy_ = std::move(copy);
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
        // Only items directly on the menu line are permanently visible; popups are drawn when
        // opened and need no redraw.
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
        // An item with empty text counts as found too. With size 5, "Options" comes back as "Opti"
        // plus the terminator.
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
    // An area from x 10 to 810 gives {800, 0}.
    return SIZE{available.right - available.left, 0};
}
