// The program's main frame: the framework's MainScreen, and a frame that remembers its placement
// between runs, kept by window_position_store.h.
#pragma once

#include "ctr_frame.h"
#include "window_position.h"

class CTR_MainFrame : public CTR_FrameWnd {
  public:
    CTR_MainFrame();
    WindowPosition position;

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;

  protected:
    void PostNcDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;

  private:
    void takeWindowRectangle() noexcept;
};
