// The one walk over a menu and its submenus, for every layer that visits menu items: depth first,
// a popup before the items of its submenu, separators left out, and never deeper than
// kMenuWalkDepth levels, so a menu that contains itself cannot run the stack out.
#pragma once

#include <windows.h>

namespace plwin {

inline constexpr int kMenuWalkDepth = 32;

enum class MenuVisit {
    kContinue,    // go on; into a popup's submenu as well
    kSkipSubmenu, // go on, but not into this popup's submenu
    kStop,        // end the whole walk
};

// Calls visit(menu, position, info, depth) for each item (info holds the id, the submenu and the
// type) and answers false when a visit stopped the walk. depth is the start's level.
template <typename Visit> bool walkMenu(HMENU menu, int depth, Visit&& visit) noexcept {
    if (menu == nullptr) return true;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.hSubMenu == nullptr && (info.fType & MFT_SEPARATOR) != 0) continue;
        const MenuVisit answer = visit(menu, i, info, depth);
        if (answer == MenuVisit::kStop) return false;
        if (info.hSubMenu != nullptr && answer == MenuVisit::kContinue && depth < kMenuWalkDepth &&
            !walkMenu(info.hSubMenu, depth + 1, visit)) {
            return false;
        }
    }
    return true;
}

} // namespace plwin
