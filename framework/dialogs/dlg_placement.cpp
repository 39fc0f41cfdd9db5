// Where a framework dialog appears: back where it was closed when reopened within a second, over
// its parent, relative to the cursor inside the reference rectangle and the work area, or at the
// position stored from an earlier run; and the recording of the user's moves.
#include "dlg_fields.h"
#include "mfc_app.h"
#include "placement_rules.h"
#include "zent_dlg.h"

namespace {

constexpr DWORD kQuickReopenMilliseconds = 1000;

// The main window's rectangle the first time a dialog is placed at the cursor; kept for the
// rest of the program.
bool haveReference = false;
RECT referenceRect{};

const RECT& referenceRectangle() noexcept {
    if (!haveReference) {
        const CWnd* main = AfxGetMainWnd();
        const HWND window =
            main != nullptr && main->m_hWnd != nullptr ? main->m_hWnd : ::GetDesktopWindow();
        haveReference = ::GetWindowRect(window, &referenceRect) != FALSE;
    }
    return referenceRect;
}

PlaceRect placeRect(const RECT& rect) noexcept {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void moveTo(HWND dialog, int x, int y) noexcept {
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

} // namespace

void CZentDlg::placeDialog() noexcept {
    if ((modal_.runFlags & Placed) != 0 || (context_.flags & Embedded) != 0) return;
    modal_.runFlags |= Placed;
    RECT own{};
    GetWindowRect(&own);
    const int width = own.right - own.left, height = own.bottom - own.top;

    if (const DlgPlacement* record = modal_.placement;
        record != nullptr && ::GetTickCount() - record->closeTick < kQuickReopenMilliseconds) {
        moveTo(m_hWnd, record->x, record->y);
        return;
    }
    if ((placementWord_ & kPlaceOverParent) != 0) {
        const HWND parent = ::GetWindow(m_hWnd, GW_OWNER);
        const HWND around =
            parent != nullptr && !::IsIconic(parent) ? parent : ::GetDesktopWindow();
        RECT rect{};
        ::GetWindowRect(around, &rect);
        const PlacePoint corner = centreOver(placeRect(rect), width, height);
        moveTo(m_hWnd, corner.x, corner.y);
        return;
    }
    if (placementWord_ != 0) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        PlacePoint corner = placeAtCursor(placementWord_, {cursor.x, cursor.y}, width, height);
        corner = clampInto(corner, width, height, placeRect(referenceRectangle()));
        const RECT moved{corner.x, corner.y, corner.x + width, corner.y + height};
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetMonitorInfoW(::MonitorFromRect(&moved, MONITOR_DEFAULTTONEAREST), &monitor)) {
            corner = clampInto(corner, width, height, placeRect(monitor.rcWork));
        }
        moveTo(m_hWnd, corner.x, corner.y);
        return;
    }
    if (modal_.x != 0 && modal_.y != 0) moveTo(m_hWnd, modal_.x, modal_.y);
}

void CZentDlg::OnMove(int x, int y) {
    CDialogEx::OnMove(x, y);
    // The first move of a run is the one made while the window is created; later ones are the
    // placement's and the user's.
    if ((modal_.runFlags & Moved) != 0) recordPosition();
    modal_.runFlags |= Moved;
}

void CZentDlg::OnDestroy() {
    // Where the dialog stands when it closes is where a quick reopen brings it back, also when
    // nobody moved it.
    if ((context_.flags & Embedded) == 0) recordPosition();
    CDialogEx::OnDestroy();
}

void CZentDlg::recordPosition() noexcept {
    RECT outer{};
    if (!::GetWindowRect(m_hWnd, &outer)) return;
    modal_.x = static_cast<int16_t>(outer.left);
    modal_.y = static_cast<int16_t>(outer.top);
}
