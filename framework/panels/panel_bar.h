// Panels: strip-shaped child windows with a drawing surface of their own along one side of a
// framework window. Inside views and other non-frame windows they are laid out one strip after
// the other (the window's drawing area is what remains); on a frame a panel is a control bar the
// frame docks. Programs derive from CPanelBar and draw in paintContent.
#pragma once

#include "mfc_dockbar.h"
#include "screen_window.h"

#include <cstdint>

// Style bits: side in bits 0..1 (0 left, 1 right, 2 top, 3 bottom), border in bits 2 and 3.
constexpr int32_t kPanelLeft = 0;
constexpr int32_t kPanelRight = 1;
constexpr int32_t kPanelTop = 2;
constexpr int32_t kPanelBottom = 3;
constexpr int32_t kPanelSunken = 4;
constexpr int32_t kPanelRaised = 8;
constexpr UINT kPanelDockedId = 0xE801;

class CPanelBar : public CDockingControlBar {
  public:
    CPanelBar() noexcept = default;
    ~CPanelBar() override;

    wchar_t windowClassName[32] = {};
    ScreenWindow screen;
    ScreenWindow* parent = nullptr;
    int32_t docked = 0;
    int32_t size = 0;
    int32_t style = 0;
    intptr_t userValue = 0;
    int32_t key = 0;
    SurfaceState surfaceState;
    CPanelBar* next = nullptr;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // (0, 0) when not docked or a print preview shows; else the size across, 32767 along a
    // stretching side.
    SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    using CDockingControlBar::CalcFixedLayout;
    // The panel's drawing; the surface is bound to the paint's device context.
    virtual void paintContent(DrawSurface* surface, const RECT& updateBox);

  protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

  private:
    void leaveParent() noexcept;
};

// Creates the panel in the parent's window; returns 1, 0 when the window could not be made or
// the size is negative. A size above 32767 (more than any window) is taken as 32767.
int32_t CreatePanel(CPanelBar* panel, ScreenWindow* parent, intptr_t userValue, int32_t key,
                    int32_t size, int32_t style);
// Shows or hides the panel; the previous visibility. A hidden panel keeps its strip.
int32_t ShowPanel(CPanelBar* panel, int show, int refresh);
