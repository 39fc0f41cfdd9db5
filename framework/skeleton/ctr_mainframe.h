// The program's main frame: the framework's MainScreen, and a frame that remembers its placement
// between runs, per program and per running instance, in the registry or in an ini file.
#pragma once

#include "ctr_frame.h"
#include "window_position.h"

// Where positions are kept: false (at start) the ini file, true the registry.
extern bool positionsInRegistry;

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

// The name and the stored text of this program instance's position (for tests and tools).
void windowPositionName(wchar_t* name, int capacity);
bool readStoredPosition(WindowPosition& position);
void writeStoredPosition(const WindowPosition& position);
// The ini file beside the screen module: "zaviriv.ini".
bool windowPositionIniPath(wchar_t* path, int capacity);
