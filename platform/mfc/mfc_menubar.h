// The frame's menu bar. The menu itself is the frame's window menu (drawn by the system above the
// client area); the bar is a child window of no height that stands for it in the frame's bars and
// gives access to the menu's items by command id, at any depth.
#pragma once

#include "mfc_frame.h"

class CMFCMenuBar : public CControlBar {
  public:
    ~CMFCMenuBar() override;

    // The bar's window in the parent. A parent without a menu gives an empty bar (GetHMenu null)
    // until CreateFromMenu.
    virtual BOOL Create(CWnd* parent, DWORD style = AFX_DEFAULT_TOOLBAR_STYLE,
                        UINT id = AFX_IDW_MENUBAR);
    // Shows a copy of the menu (items, popups, states, item data) as the frame's menu; the caller
    // keeps its own handle. The copy the bar showed before is destroyed; the frame's menu from its
    // resource stays the frame's. makeDefault and forceUpdate are accepted for callers written
    // against the full framework: the copy is always the bar's menu and is always redrawn.
    void CreateFromMenu(HMENU menu, BOOL makeDefault = FALSE, BOOL forceUpdate = FALSE) noexcept;
    // The menu the bar shows (the parent's window menu), or null.
    HMENU GetHMenu() const noexcept;

    // Every item of the command id, in popups too, gets the text. FALSE when there is none.
    BOOL SetMenuItemText(UINT commandId, const wchar_t* text) noexcept;
    // The text of the first item of the id (depth first), cut to the buffer; FALSE when there is
    // none.
    BOOL GetMenuItemText(UINT commandId, wchar_t* buffer, int size) const noexcept;

    // The system draws the menu: both redraw the menu line.
    void RecalcLayout() noexcept;
    void Repaint() noexcept;

    SIZE CalcFixedLayout(const RECT& available) override; // no height: the menu is not ours

  private:
    HWND frameWindow() const noexcept;
    // Destroys the copy when no window shows it any more; one still shown goes with its window.
    void dropOwnCopy() noexcept;
    plwin::UniqueMenu ownCopy_; // the copy made by CreateFromMenu, while the frame shows it
};
