// The Feature Pack push button of the stand-in: a button the wrapper draws itself. Attached to a
// template's button it becomes owner-drawn; its parent passes WM_DRAWITEM back to it, and the
// drawing is split into virtual steps (background, border, image and text, text) that derived
// buttons replace. Check boxes and radio buttons keep their check state in the wrapper.
#pragma once

#include "mfc_controls.h"

class CMFCButton : public CButton {
  public:
    // m_nFlatStyle values; the no-border style draws no edge.
    enum FlatStyle : int {
        BUTTONSTYLE_3D = 0,
        BUTTONSTYLE_FLAT = 1,
        BUTTONSTYLE_SEMIFLAT = 2,
        BUTTONSTYLE_NOBORDERS = 3,
    };

    CMFCButton() noexcept = default;

    int m_nFlatStyle = BUTTONSTYLE_3D;
    BOOL m_bTransparent = FALSE; // the parent's background shows instead of a face fill
    BOOL m_bDrawFocus = TRUE;

    // The face is filled through the current visual manager instead of the system's face colour.
    void EnableVisualManagerStyle(BOOL on = TRUE) noexcept { m_bVisualManagerStyle = on; }
    [[nodiscard]] BOOL IsVisualManagerStyle() const noexcept { return m_bVisualManagerStyle; }
    [[nodiscard]] bool IsCheckButton() const noexcept { return kind_ != Kind::kPush; }

    // One drawing of the whole button on the item's device context.
    virtual void DrawItem(DRAWITEMSTRUCT* item);

  protected:
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The steps of DrawItem, in this order.
    virtual void OnDrawParentBackground(HDC dc, const RECT& rect);
    virtual void OnFillBackground(HDC dc, const RECT& rect);
    // Draws the edge and shrinks the rectangle to what lies inside it.
    virtual void OnDrawBorder(HDC dc, RECT& rect, UINT state);
    // Image and text inside the border: the caption goes through OnDrawText.
    virtual void OnDraw(HDC dc, const RECT& rect, UINT state);
    virtual void OnDrawText(HDC dc, const RECT& rect, const wchar_t* text, UINT flags, UINT state);
    virtual void OnDrawFocusRect(HDC dc, const RECT& rect);
    virtual void OnLButtonDblClk(UINT flags, POINT point);

    // The DrawText flags of the caption from the button's alignment and line styles.
    [[nodiscard]] UINT captionFlags() const noexcept;
    // Cleared by the double-click handler's end (the capture state of a press in progress).
    bool captured_ = false;

  private:
    enum class Kind : unsigned char { kPush, kCheck, kAutoCheck, kRadio, kAutoRadio, kThreeState };
    void toggleCheck() noexcept;

    BOOL m_bVisualManagerStyle = FALSE;
    Kind kind_ = Kind::kPush;
    bool defaultButton_ = false;
    int check_ = BST_UNCHECKED;
};
