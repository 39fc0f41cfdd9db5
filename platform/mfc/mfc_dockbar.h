// A control bar that its frame docks on any of the four sides, sized by CalcFixedLayout(stretch,
// horizontal) as the full framework asks bars, and that the user moves to another side by
// dragging it with the left button and letting go near that side of the frame.
#pragma once

#include "mfc_frame.h"

class CDockingControlBar : public CControlBar {
  public:
    // Width and height the bar wants: a stretching bar gives 32767 in the direction it spans.
    virtual SIZE CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // The frame's layout: stretch along the side the bar is docked at.
    SIZE CalcFixedLayout(const RECT& available) override;

    // The dock bar id (AFX_IDW_DOCKBAR_...) of the frame side nearest to a point of the frame's
    // client area; 0 when the bar may not dock there.
    UINT dockBarNearest(POINT clientPoint) const noexcept;

  protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  private:
    bool dragging_ = false;
};
