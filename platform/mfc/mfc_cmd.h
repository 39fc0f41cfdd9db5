// Command targets and command-state updates of the framework stand-in. A command travels through
// OnCmdMsg along the route view, document, frame, application; the first target that handles it
// ends the route. Command-state updates take the same route with a CCmdUI.
#pragma once

#include <windows.h>

// What OnCmdMsg is asked: to run the command, or to update its user-interface state.
enum CommandCall : int { CN_COMMAND = 0, CN_UPDATE_COMMAND_UI = -1 };

class CCmdUI;

class CCmdTarget {
  public:
    CCmdTarget() noexcept = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;
    virtual ~CCmdTarget() = default;

    // Runs (CN_COMMAND) or updates (CN_UPDATE_COMMAND_UI, ui set) the command id. TRUE when this
    // target or one further along its route handled it. The base handles nothing.
    virtual BOOL OnCmdMsg(UINT id, int call, CCmdUI* ui) {
        (void)id, (void)call, (void)ui;
        return FALSE;
    }
};

// The state of one menu item while its popup opens: enable, check or radio mark, text.
class CCmdUI {
  public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_hMenu = nullptr;
    BOOL m_bEnableChanged = FALSE; // set once a target called Enable

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(const wchar_t* text);

    // Routes the update to the target; an item no target knows is left enabled only when
    // disableIfNoHandler is false (the frame's choice).
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};
