// Dialogs embedded as pages of another dialog, usually over its tab control: made modeless as
// child windows of the parent (whatever window style their template asks for), placed on one of
// its controls, shown one at a time, and part of the parent's focus tree.
#include "dlg_fields.h"
#include "mfc_app.h"
#include "zent_dlg.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Placement id argument 1: the page lies on the control, 2 pixels in from its corner.
constexpr int32_t kInsetMarker = 1;
constexpr int kInset = 2;

// What makes a window of its own: frame, caption and its buttons, popup.
constexpr DWORD kOwnWindowStyles = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU |
                                   WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME;

// A copy of the page's dialog template that makes a child window. A template written for a window
// of its own would otherwise give a popup owned by the parent, lying outside it, whose OK and
// Cancel only hide it; it loses its frame and caption instead. Null when there is no template.
std::unique_ptr<DWORD[]> childTemplateOf(int32_t templateId) noexcept {
    const HINSTANCE module = AfxGetInstanceHandle();
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    const HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    const DWORD size = found != nullptr ? ::SizeofResource(module, found) : 0;
    // The extended form starts with version 1 and 0xFFFF; its style follows the help id and the
    // extended style. Templates are DWORD-aligned.
    constexpr size_t kExtendedStyleIndex = 3;
    if (data == nullptr || size < (kExtendedStyleIndex + 1) * sizeof(DWORD)) return nullptr;
    std::unique_ptr<DWORD[]> copy(new (std::nothrow)
                                      DWORD[(size + sizeof(DWORD) - 1) / sizeof(DWORD)]);
    if (!copy) return nullptr;
    std::memcpy(copy.get(), data, size);
    const auto* words = static_cast<const WORD*>(data);
    DWORD& style = words[0] == 1 && words[1] == 0xFFFF ? copy[kExtendedStyleIndex] : copy[0];
    if ((style & WS_CHILD) == 0) style = (style & ~kOwnWindowStyles) | WS_CHILD | DS_CONTROL;
    return copy;
}

} // namespace

bool CZentDlg::EmbedPage(CZentDlg& parent, int32_t placeId, int32_t parentTabId) noexcept {
    if (parent.m_hWnd == nullptr || m_hWnd != nullptr) return false;
    context_.flags |= Embedded;
    modal_.runFlags &= ~static_cast<uint32_t>(Moved);
    context_.parentTabId = parentTabId == kInsetMarker ? 0 : parentTabId;
    context_.modal = &parent.modal_;
    const std::unique_ptr<DWORD[]> childTemplate = childTemplateOf(context_.templateId);
    if (!childTemplate ||
        !CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(childTemplate.get()), &parent) ||
        m_hWnd == nullptr) {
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
    if (context_.parentTabId >= 2) prepareTabBackgrounds(context_);
    return true;
}

void CZentDlg::ShowPage(CZentDlg& page) noexcept {
    if (context_.page != nullptr && context_.page != &page && context_.page->m_hWnd != nullptr) {
        context_.page->ShowWindow(SW_HIDE);
    }
    context_.page = &page;
    if (page.m_hWnd == nullptr) return;
    page.ShowWindow(SW_SHOW);
    DlgContext& inner = page.context();
    if (inner.currentField != 0) {
        focusFieldOf(inner, inner.currentField);
    } else if (inner.lastFocused != 0) {
        focusFieldOf(inner, inner.lastFocused);
    } else {
        focusInitialField(inner);
    }
}
