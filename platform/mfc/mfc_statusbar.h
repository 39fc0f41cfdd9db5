// The frame's status bar: the system's status control along the frame's bottom edge, with panes
// given by indicator ids. The control keeps the panes and their texts; the bar paints them itself
// in the visual manager's flat look (the control's own painting may follow a system theme). A pane
// of id 0 is a text pane that takes what the others leave; a pane of another id shows the string
// resource of that id and is as wide as it.
#pragma once

#include "mfc_frame.h"

class CMFCStatusBar : public CControlBar {
  public:
    static constexpr int maxPanes = 16;

    // Creates the control as a child of the parent and, when the parent is a frame, adds it to the
    // frame's layout at the edge the style's alignment names (the bottom by default).
    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT id = AFX_IDW_STATUS_BAR);
    // Replaces the panes; FALSE for more than maxPanes or without a window.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const noexcept { return paneCount_; }
    UINT GetItemID(int index) const noexcept;
    int CommandToIndex(UINT id) const noexcept; // -1 when no pane has the id
    // Sets the pane's text; with update the pane is redrawn now, else with the next paint.
    BOOL SetPaneText(int index, const wchar_t* text, BOOL update = TRUE);
    // Copies the pane's text (cut to size - 1 characters) and returns its full length; -1 for a
    // pane that does not exist.
    int GetPaneText(int index, wchar_t* buffer, int size) const;

    // The height of one line of the control's font with the control's borders.
    SIZE CalcFixedLayout(const RECT& available) override;

  protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;

  private:
    void layOutPanes() noexcept;

    UINT ids_[maxPanes] = {};
    int widths_[maxPanes] = {}; // 0 for the stretching panes
    int paneCount_ = 0;
};
