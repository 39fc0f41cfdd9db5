// The frame's tool bar: the system's tool-bar control with buttons that carry command ids and
// images from one image list shared by all tool bars. A click sends WM_COMMAND with the button's
// id to the parent (the frame routes it); tool-tips ask OnGetToolTipText for the button's id.
#pragma once

#include "mfc_frame.h"

#include <commctrl.h>

// The images of all tool bars, one list of square images of one size.
class CMFCToolBarImages {
  public:
    CMFCToolBarImages() noexcept = default;
    CMFCToolBarImages(const CMFCToolBarImages&) = delete;
    CMFCToolBarImages& operator=(const CMFCToolBarImages&) = delete;
    ~CMFCToolBarImages();

    int GetCount() const noexcept;
    SIZE GetImageSize() const noexcept { return size_; }
    // Changes the size of the images; only while the list is empty (FALSE otherwise).
    BOOL SetImageSize(SIZE size) noexcept;
    // Adds imageCount images from a strip that holds them side by side, left to right, each of
    // the list's image size. Returns the index of the first one, or -1 (nothing added) when the
    // strip is too small or not a bitmap.
    int AddImage(HBITMAP strip, int imageCount) noexcept;
    void Clear() noexcept;
    HIMAGELIST GetImageList() const noexcept { return list_; }

  private:
    HIMAGELIST list_ = nullptr;
    SIZE size_{16, 15};
};

class CMFCToolBar : public CControlBar {
  public:
    using CWnd::CreateEx;
    // The control with the bar style of `style` and the control style (TBSTYLE_...) of ctrlStyle;
    // it always has tool-tips, which answer only while the pane style has CBRS_TOOLTIPS.
    virtual BOOL Create(CWnd* parent, DWORD style = AFX_DEFAULT_TOOLBAR_STYLE,
                        UINT id = AFX_IDW_TOOLBAR);
    virtual BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                          DWORD style = AFX_DEFAULT_TOOLBAR_STYLE, UINT id = AFX_IDW_TOOLBAR);

    // Button and image size of all tool bars (images are square parts of the shared list). The
    // image size changes only while the shared list is empty. Bars made before take the sizes at
    // their next AdjustLayout.
    static BOOL SetSizes(SIZE button, SIZE image) noexcept;
    static SIZE GetButtonSize() noexcept;
    static SIZE GetImageSize() noexcept;
    static CMFCToolBarImages* GetImages() noexcept;

    void RemoveAllButtons() noexcept;
    // At the position (-1: the end); the index it got, or -1.
    int InsertButton(UINT commandId, int imageIndex, int insertAt = -1) noexcept;
    int InsertSeparator(int insertAt = -1) noexcept;
    int GetCount() const noexcept;
    // The command id of the button at the index; 0 for a separator or no button.
    UINT GetItemID(int index) const noexcept;
    // The button's rectangle in the bar's client area; FALSE for no button.
    BOOL GetItemRect(int index, RECT* rect) const noexcept;

    // Takes the current sizes, arranges the buttons in a row (top, bottom) or a column (left,
    // right) and lets the frame lay out again.
    void AdjustLayout() override;
    SIZE CalcFixedLayout(const RECT& available) override;
    // The text of the button's tool-tip. The base takes the part after the line break of the
    // string resource of the id (or the whole string when it has none); FALSE when there is none.
    virtual BOOL OnGetToolTipText(UINT commandId, wchar_t* buffer, int size);

  protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnEraseBkgnd(HDC dc) override;

  private:
    wchar_t tipText_[256] = L""; // the control reads the tool-tip text after the notification
};
