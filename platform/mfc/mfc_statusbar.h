// The frame's status bar along the frame's bottom edge, with panes given by indicator ids: a
// window of the layer's own that keeps the panes and their texts and paints them in the visual
// manager's flat look. It answers the status control's reading messages (WM_GETTEXT for the first
// pane, SB_GETTEXT, SB_GETTEXTLENGTH, SB_GETPARTS, SB_GETRECT) and SB_SETTEXT, so tools that read
// status bars read it, and it has the control's size grip; it is not the system's control, whose
// library would otherwise be loaded at every program's start. A pane of id 0 is a text pane that
// takes what the others leave; a pane of another id shows the string resource of that id and is as
// wide as it.
#pragma once

#include "mfc_frame.h"

class CMFCStatusBar : public CControlBar {
  public:
    static constexpr int kMaxPanes = 16;
    static constexpr int kPaneTextChars = 511; // a longer text is cut

    // Creates the bar as a child of the parent and, when the parent is a frame, adds it to the
    // frame's layout at the edge the style's alignment names (the bottom by default).
    virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
                        UINT id = AFX_IDW_STATUS_BAR);
    // Replaces the panes; FALSE for more than kMaxPanes or without a window.
    BOOL SetIndicators(const UINT* ids, int count);
    int GetCount() const noexcept { return paneCount_; }
    UINT GetItemID(int index) const noexcept;
    int CommandToIndex(UINT id) const noexcept; // -1 when no pane has the id
    // Sets the pane's text; with update the pane is redrawn now, else with the next paint.
    BOOL SetPaneText(int index, const wchar_t* text, BOOL update = TRUE);
    // Copies the pane's text (cut to size - 1 characters) and returns its full length; -1 for a
    // pane that does not exist.
    int GetPaneText(int index, wchar_t* buffer, int size) const;

    // The height of one line of the bar's font with the bar's borders.
    SIZE CalcFixedLayout(const RECT& available) override;

  protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;

  private:
    void layOutPanes() noexcept;
    bool paneRect(int index, RECT& pane) const noexcept;
    HFONT font() const noexcept;
    int copyPaneText(int index, wchar_t* buffer, int size) const noexcept;

    UINT ids_[kMaxPanes] = {};
    int widths_[kMaxPanes] = {}; // 0 for the stretching panes
    int edges_[kMaxPanes] = {};  // each pane's right edge, laid out at every size change
    wchar_t texts_[kMaxPanes][kPaneTextChars + 1] = {};
    int paneCount_ = 0;
    bool grip_ = false;       // in a sizable frame: the corner drags the frame's size
    HFONT setFont_ = nullptr; // WM_SETFONT's, not ours; without one the system's GUI font
};
