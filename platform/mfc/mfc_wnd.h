// The window wrapper of the framework stand-in. A CWnd owns the window procedure of the windows it
// creates: every message reaches the virtual WindowProc first (so a derived class can see it
// before anything else) and WindowProc's base hands it to the per-message virtual handlers below,
// whose base versions run the system's default processing.
#pragma once

#include "mfc_cmd.h"

#include <windows.h>

class CWnd : public CCmdTarget {
  public:
    CWnd() noexcept = default;
    ~CWnd() override; // destroys a window it still owns

    HWND m_hWnd = nullptr;

    operator HWND() const noexcept { return m_hWnd; }
    // The wrapper of a window created by this layer; null for any other window.
    static CWnd* FromHandlePermanent(HWND window) noexcept;

    // Creates the window with this object as its owner. The class name null means the layer's own
    // class ("PlMfcWnd": arrow cursor, no background brush, redraw on size, double clicks).
    // PreCreateWindow may change every field first. FALSE when the window was not created; then
    // PostNcDestroy has run (a self-deleting object is gone), unless a window already existed.
    // A class of another window procedure (a system control) is created through a superclass
    // with this layer's procedure, whose default processing is the original procedure.
    virtual BOOL CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title,
                          DWORD style, const RECT& rect, CWnd* parent, UINT idOrMenu,
                          void* createParam = nullptr);
    virtual BOOL PreCreateWindow(CREATESTRUCTW& cs);
    BOOL DestroyWindow() noexcept;
    // Makes this wrapper the owner of a window someone else created: its messages reach
    // WindowProc from now on and default processing goes to the procedure it had. FALSE when
    // this wrapper already has a window or the window already has a wrapper.
    BOOL SubclassWindow(HWND window) noexcept;
    // Called by SubclassWindow once the wrapper owns the window (a control may change its style).
    virtual void PreSubclassWindow() {}
    // A notification the parent passes back to the control's own wrapper (WM_DRAWITEM): TRUE and
    // *result when the control handled it itself.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Every message of the window comes here first; the base dispatches to OnWndMsg and then to
    // DefWindowProc when no handler took the message.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The per-message dispatch: TRUE and *result when a handler took the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default processing of the message being handled now (for handlers that want it as well).
    LRESULT Default();
    // Offered each queued message before it is translated and dispatched; TRUE swallows it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called after WM_NCDESTROY, when the window is gone; frames delete themselves here.
    virtual void PostNcDestroy() {}

    // Per-message handlers. Each base does the system's default processing for its message.
    virtual int OnCreate(CREATESTRUCTW* cs);
    virtual void OnDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(HDC dc);
    virtual void OnClose();
    // WM_COMMAND: TRUE when the command was handled (the base routes it through OnCmdMsg).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void OnTimer(UINT_PTR id);
    virtual BOOL OnSetCursor(HWND window, UINT hitTest, UINT message);
    virtual void OnHScroll(UINT code, UINT position, HWND scrollBar);
    virtual void OnVScroll(UINT code, UINT position, HWND scrollBar);
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu);
    virtual void OnSetFocus(HWND old);
    // The base passes the item to the wrapper of its control first (OnChildNotify).
    virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item);
    virtual void OnMeasureItem(int id, MEASUREITEMSTRUCT* item);
    // WM_CTLCOLORMSGBOX..WM_CTLCOLORSTATIC; type is CTLCOLOR_MSGBOX..CTLCOLOR_STATIC.
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, UINT type);

    // Thin helpers over the system calls.
    BOOL ShowWindow(int show) noexcept { return ::ShowWindow(m_hWnd, show); }
    BOOL UpdateWindow() noexcept { return ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) noexcept { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void GetClientRect(RECT* rect) const noexcept { ::GetClientRect(m_hWnd, rect); }
    void GetWindowRect(RECT* rect) const noexcept { ::GetWindowRect(m_hWnd, rect); }
    void SetWindowTextW(const wchar_t* text) noexcept { ::SetWindowTextW(m_hWnd, text); }
    BOOL PostMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    LRESULT SendMessageW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    void DragAcceptFiles(BOOL accept = TRUE) noexcept;
    HWND GetDlgItem(int id) const noexcept { return ::GetDlgItem(m_hWnd, id); }
    int GetDlgCtrlID() const noexcept { return ::GetDlgCtrlID(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) noexcept { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const noexcept { return ::IsWindowEnabled(m_hWnd); }
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds) noexcept {
        return ::SetTimer(m_hWnd, id, milliseconds, nullptr);
    }
    BOOL KillTimer(UINT_PTR id) noexcept { return ::KillTimer(m_hWnd, id); }
    // A message box owned by this window; without a caption it is titled with AfxGetAppName().
    int MessageBoxW(const wchar_t* text, const wchar_t* caption = nullptr, UINT type = MB_OK);
    BOOL IsWindowVisible() const noexcept { return ::IsWindowVisible(m_hWnd); }
    CWnd* GetParent() const noexcept { return FromHandlePermanent(::GetParent(m_hWnd)); }
    void SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE) noexcept {
        ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
    }
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE) noexcept {
        ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     repaint);
    }

  private:
    friend LRESULT CALLBACK mfcWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    void attach(HWND window) noexcept;
    void detach() noexcept;

    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    CurrentMessage current_{};
    // The original procedure of a system class this window was created from, for default work.
    WNDPROC superProc_ = nullptr;
};

// The one window procedure of every window this layer creates.
LRESULT CALLBACK mfcWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
