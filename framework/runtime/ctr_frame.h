// The framework's frame window: a frame with a screen window of its own, whose messages go
// through the runtime's message table first, and a paint-content hook.
#pragma once

#include "screen_window.h"

class CTR_FrameWnd : public CFrameWndEx {
  public:
    CTR_FrameWnd();
    ~CTR_FrameWnd() override;

    ScreenWindow screen;
    SurfaceState surfaceState;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual int32_t paintContent(DrawSurface* surface, const RECT& clipBox, bool sizeChanged,
                                 int32_t reserved);

  protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
};
