// Dialogs embedded as pages of another dialog, usually over its tab control: made modeless as
// child windows of the parent, placed on one of its controls, shown one at a time, and part of
// the parent's focus tree.
#include "dlg_fields.h"
#include "zent_dlg.h"

namespace {

// Placement id argument 1: the page lies on the control, 2 pixels in from its corner.
constexpr int32_t kInsetMarker = 1;
constexpr int kInset = 2;

} // namespace

bool CZentDlg::EmbedPage(CZentDlg& parent, int32_t placeId, int32_t parentTabId) noexcept {
    if (parent.m_hWnd == nullptr || m_hWnd != nullptr) return false;
    context_.flags |= Embedded;
    modal_.runFlags &= ~static_cast<uint32_t>(Moved);
    context_.parentTabId = parentTabId == kInsetMarker ? 0 : parentTabId;
    context_.modal = &parent.modal_;
    if (!Create(static_cast<UINT>(context_.templateId), &parent) || m_hWnd == nullptr) {
        return false;
    }
    // The parent's dialog manager moves the focus into the page as into a control group.
    ::SetWindowLongW(m_hWnd, GWL_EXSTYLE,
                     ::GetWindowLongW(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTROLPARENT |
                         (parentTabId >= 2 ? WS_EX_TRANSPARENT : 0));
    RECT place{};
    if (const HWND control = parent.GetDlgItem(placeId); control != nullptr) {
        ::GetWindowRect(control, &place);
        ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
    }
    const int inset = parentTabId == kInsetMarker ? kInset : 0;
    ::SetWindowPos(m_hWnd, HWND_TOP, place.left + inset, place.top + inset, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
    context_.tabId = 0;
    for (uint32_t i = 0; i < context_.fieldCount; ++i) {
        if (context_.fields[i].controlClass == kClassTab) {
            context_.tabId = context_.fields[i].id;
            break;
        }
    }
    if (context_.parentTabId >= 2) PrepareTabBackgrounds(context_);
    return true;
}

void CZentDlg::ShowPage(CZentDlg& page) noexcept {
    if (context_.page != nullptr && context_.page != &page && context_.page->m_hWnd != nullptr) {
        context_.page->ShowWindow(SW_HIDE);
    }
    context_.page = &page;
    if (page.m_hWnd == nullptr) return;
    page.ShowWindow(SW_SHOW);
    DlgContext& inner = page.Context();
    if (inner.currentField != 0) {
        FocusFieldOf(inner, inner.currentField);
    } else if (inner.lastFocused != 0) {
        FocusFieldOf(inner, inner.lastFocused);
    } else {
        FocusInitialField(inner);
    }
}
