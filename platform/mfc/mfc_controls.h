// The control classes of the framework stand-in: thin typed wrappers over the system's edit,
// button, combo box, list box, static and up-down controls. DDX_Control attaches one to a control
// of a dialog's template; it then sees the control's messages like any window of this layer.
#pragma once

#include "mfc_dialog.h"

#include <commctrl.h>

class CStatic : public CWnd {};

class CButton : public CWnd {
  public:
    int GetCheck() const noexcept { return static_cast<int>(send(BM_GETCHECK)); }
    void SetCheck(int check) noexcept { SendMessageW(BM_SETCHECK, static_cast<WPARAM>(check)); }

  protected:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const noexcept {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
};

class CEdit : public CWnd {
  public:
    void SetSel(int start, int end, BOOL noScroll = FALSE) noexcept;
    void GetSel(int& start, int& end) const noexcept;
    void ReplaceSel(const wchar_t* text, BOOL canUndo = FALSE) noexcept;
};

class CComboBox : public CWnd {
  public:
    int AddString(const wchar_t* text) noexcept;
    int GetCurSel() const noexcept;
    int SetCurSel(int index) noexcept;
    int GetCount() const noexcept;
    // Copies item text into a buffer of the given capacity; -1 when the item does not fit or
    // does not exist.
    int GetLBText(int index, wchar_t* text, int capacity) const noexcept;
};

class CListBox : public CWnd {
  public:
    int AddString(const wchar_t* text) noexcept;
    int GetCurSel() const noexcept;
    int SetCurSel(int index) noexcept;
    int GetCount() const noexcept;
};

class CSpinButtonCtrl : public CWnd {
  public:
    // A new up-down control of the given styles as child of the parent.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HWND SetBuddy(HWND buddy) noexcept;
    void SetRange32(int lower, int upper) noexcept;
    int GetPos32() const noexcept;
};

// Attaches the control of the id to the wrapper the first time data moves into the controls;
// a missing control fails the exchange.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
