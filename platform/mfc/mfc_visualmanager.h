// The look of the frame's bars. One manager is current for the process; the bars ask it for their
// colours when they paint, and take the new colours when it changes. The look is a plain flat one:
// each manager gives the face colour of the bars.
#pragma once

#include <windows.h>

class CMFCVisualManager {
  public:
    CMFCVisualManager() noexcept = default;
    CMFCVisualManager(const CMFCVisualManager&) = delete;
    CMFCVisualManager& operator=(const CMFCVisualManager&) = delete;
    virtual ~CMFCVisualManager() = default;

    // The current manager; the plain one (system colours) until another is set. Never null.
    static CMFCVisualManager* GetInstance() noexcept;
    // Makes the manager current and owns it from here on (it was made with new); null returns to
    // the plain manager. The bars of this thread's windows take its colours at once.
    static void SetDefaultManager(CMFCVisualManager* manager) noexcept;
    // Every bar of this thread's windows takes the current manager's colours again.
    static void RedrawAll() noexcept;

    // The background of tool bars, status bars and the frame around them.
    virtual COLORREF GetFaceColour() const noexcept { return ::GetSysColor(COLOR_BTNFACE); }
};

// A manager with four colour schemes, chosen process-wide with SetStyle.
class CMFCVisualManagerOffice2007 : public CMFCVisualManager {
  public:
    enum Style : int {
        Office2007_LunaBlue = 0,
        Office2007_ObsidianBlack = 1,
        Office2007_Aqua = 2,
        Office2007_Silver = 3,
    };
    // Unknown values are ignored. The bars repaint when a manager of this kind is current.
    static void SetStyle(int style) noexcept;
    static int GetStyle() noexcept;

    COLORREF GetFaceColour() const noexcept override;
};
