// The stand-in's control wrappers: each call is one message to the system's control, and
// DDX_Control attaches a template's control to its wrapper.
#include "mfc_controls.h"

#include "mfc_common_controls.h"

namespace {

// The const getters go through this with the raw handle, while the methods that change a control
// use the wrapper's own SendMessageW.
LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept {
    return ::SendMessageW(window, message, wParam, lParam);
}

} // namespace

void CEdit::SetSel(int start, int end, BOOL noScroll) noexcept {
    // The edit control reads 0 and -1 as the whole text, and a start of -1 as no selection.
    SendMessageW(EM_SETSEL, static_cast<WPARAM>(start), end);
    // EM_SETSEL leaves the scroll position alone, so bringing the caret into view takes a message
    // of its own.
    if (!noScroll) SendMessageW(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const noexcept {
    // The positions come back through the two pointers, because the message's return value has
    // only 16 bits for each.
    DWORD first = 0, last = 0;
    ask(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

void CEdit::ReplaceSel(const wchar_t* text, BOOL canUndo) noexcept {
    // With nothing selected the text is inserted at the caret.
    SendMessageW(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

int CComboBox::AddString(const wchar_t* text) noexcept {
    // The result is the new item's index, which in a sorted list need not be the last, or a
    // negative error code.
    return static_cast<int>(SendMessageW(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CComboBox::GetCurSel() const noexcept {
    return static_cast<int>(ask(m_hWnd, CB_GETCURSEL));
}
int CComboBox::SetCurSel(int index) noexcept {
    // An index of -1 clears the selection, and the control then answers CB_ERR although nothing
    // went wrong.
    return static_cast<int>(SendMessageW(CB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CComboBox::GetCount() const noexcept {
    return static_cast<int>(ask(m_hWnd, CB_GETCOUNT));
}
int CComboBox::GetLBText(int index, wchar_t* text, int capacity) const noexcept {
    const auto length = static_cast<int>(ask(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
    // The length leaves out the terminating null: a capacity of 8 takes 7 characters and refuses
    // 8. An index out of range arrives here as CB_ERR, which is -1.
    if (length < 0 || length >= capacity) return -1;
    return static_cast<int>(
        ask(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

int CListBox::AddString(const wchar_t* text) noexcept {
    return static_cast<int>(SendMessageW(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}
int CListBox::GetCurSel() const noexcept {
    return static_cast<int>(ask(m_hWnd, LB_GETCURSEL));
}
int CListBox::SetCurSel(int index) noexcept {
    return static_cast<int>(SendMessageW(LB_SETCURSEL, static_cast<WPARAM>(index)));
}
int CListBox::GetCount() const noexcept {
    return static_cast<int>(ask(m_hWnd, LB_GETCOUNT));
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The window class must be registered before CreateEx names it.
    if (!plmfc::initCommonControls(ICC_UPDOWN_CLASS)) return FALSE;
    return CreateEx(0, UPDOWN_CLASSW, L"", style, rect, parent, id);
}
HWND CSpinButtonCtrl::SetBuddy(HWND buddy) noexcept {
    // Returns the previous buddy window.
    return reinterpret_cast<HWND>(SendMessageW(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)));
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) noexcept {
    SendMessageW(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}
int CSpinButtonCtrl::GetPos32() const noexcept {
    return static_cast<int>(ask(m_hWnd, UDM_GETPOS32));
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    // Data moves into the controls again with each UpdateData(FALSE), so a wrapper that already
    // has its window is left alone.
    if (control.m_hWnd != nullptr || dx->m_bSaveAndValidate) return;
    const HWND window = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (window == nullptr || !control.SubclassWindow(window)) dx->Fail();
}
