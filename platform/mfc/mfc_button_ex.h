// CMFCButtonEx: the push button every framework dialog puts on its push buttons. On top of
// CMFCButton it shows checked buttons in the checked face colour (mfc_button_ex_hooks.h), has a
// face colour and a frame of its own, moves short captions down and lays out tab-separated
// captions, and can take its background from another window (the tab control it lies on).
#pragma once

#include "mfc_button.h"

#include <cstdint>

class CMFCButtonEx : public CMFCButton {
  public:
    static constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);

    CMFCButtonEx() noexcept;

    void SetFrame(COLORREF colour, int32_t width) noexcept;
    // The window whose background the button shows (a tab control), or null for the usual face.
    void SetBackgroundSource(HWND source) noexcept { source_ = source; }
    [[nodiscard]] HWND BackgroundSource() const noexcept { return source_; }

    // A closed line along the rectangle's edges with a pen of the frame's colour and width.
    virtual void DrawFrame(HDC dc, const RECT& rect, UINT state);
    // The source window's background and client drawing, aligned under the button.
    virtual void PaintSourceBackground(HDC dc, const RECT& rect);

  protected:
    void OnDrawParentBackground(HDC dc, const RECT& rect) override;
    void OnFillBackground(HDC dc, const RECT& rect) override;
    void OnDraw(HDC dc, const RECT& rect, UINT state) override;
    void OnDrawText(HDC dc, const RECT& rect, const wchar_t* text, UINT flags, UINT state) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;

  private:
    HWND source_ = nullptr;
    COLORREF frameColour_ = kNoColour;
    int32_t frameWidth_ = 0;
};
