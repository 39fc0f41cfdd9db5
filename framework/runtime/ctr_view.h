// The framework's view: a view window with a screen window of its own. Every message goes through
// the runtime's message table before the view's base sees it, and its paint runs through a
// temporary surface state so that a program's open output survives it.
#pragma once

#include "screen_window.h"

class CTR_View : public CView {
  public:
    CTR_View();
    ~CTR_View() override;

    ScreenWindow screen;
    SurfaceState surfaceState;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CView* view) override;
    // Draws the view's content on the surface; the clip box is in surface coordinates.
    virtual int32_t paintContent(DrawSurface* surface, const RECT& clipBox, bool sizeChanged,
                                 int32_t reserved);

  protected:
    void OnSize(UINT type, int cx, int cy) override;
};

// Paints a screen window's surface on a paint device context and calls paint (the view's or the
// frame's paint-content operation) in between.
template <typename Paint> void paintScreen(ScreenWindow& screen, CDC* dc, Paint&& paint) {
    bool sizeChanged = updateScreenSize(screen, dc);
    if (!dc->IsPrinting()) setCrossLimitsFromArea(screen.surface);
    PaintBracket bracket;
    RECT clipBox;
    beginPaintOutput(screen.surface, dc, bracket, clipBox);
    paint(&screen.surface, clipBox, sizeChanged);
    endPaintOutput(screen.surface, bracket);
}
