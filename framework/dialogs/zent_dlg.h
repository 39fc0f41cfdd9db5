// CZentDlg, the base of every framework dialog: a derived dialog overrides the one OnEvent and
// receives everything that happens to the dialog and its controls from it; the base keeps the
// field table, moves bound values, routes commands to events and ends the dialog. Modal only.
#pragma once

#include "dlg_context.h"
#include "dlg_event.h"
#include "mfc_controls.h"
#include "mfc_dialog.h"

#include <cstdint>

class CZentDlg : public CDialogEx {
  public:
    // Private message: wParam a control id; answers 0 without an entry, (param << 16) + 1 for a
    // text field, else the entry's value type.
    static constexpr UINT kQueryFieldMessage = WM_USER + 103;
    // Mode bits 8-15 are run options; this one asks for a tick timer of 49 ms.
    static constexpr uint32_t kRunTickTimer = 0x0800;

    // No explicit parent: the class library then takes the main window as owner. The settings
    // table is not owned and must outlive every run.
    explicit CZentDlg(UINT templateId, const FieldSetting* settings = nullptr) noexcept;
    ~CZentDlg() override;

    // -1: not handled, the base does the default.
    virtual int32_t OnEvent(int32_t controlId, DlgEvent& event) = 0;
    // Every event passes here; the default hands it to OnEvent.
    virtual int32_t NotifyEvent(int32_t controlId, DlgEvent& event);
    // Runs the dialog modally and answers the id or value that ended it (-1 when no window could
    // be made). The placement record, when given, receives the end's tick count and position.
    virtual int32_t RunModal(uint32_t mode, DlgPlacement* placement);
    virtual int32_t RunModal(uint32_t mode);

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR id) override;
    void OnMove(int x, int y) override;
    void OnDestroy() override;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Tool tips see every message first; Tab, Ctrl+Tab, F1, Ctrl+A, and Alt+X and Alt+D (a
    // character by its code) are the dialog's own keys.
    BOOL PreTranslateMessage(MSG* msg) override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnPaint() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnSetCursor(HWND window, UINT hitTest, UINT message) override;
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override;
    void OnHScroll(UINT code, UINT position, HWND scrollBar) override;
    void OnVScroll(UINT code, UINT position, HWND scrollBar) override;

    // Operations a dialog calls, normally while handling EV_INIT. Ids are those of direct child
    // controls; an id without an entry is ignored unless said otherwise.
    void SetTitle(const wchar_t* text) noexcept;
    // Also for controls without an entry. Answers 0 for a null text, else 1.
    int SetItemText(int32_t controlId, const wchar_t* text) noexcept;
    void BindField(int32_t controlId, uint32_t format, uint32_t range, void* storage) noexcept;
    // Bits 16-31 text colour index, 0-15 background index; 0xFFFF keeps the class default.
    void SetItemColors(int32_t controlId, uint32_t colours, bool redraw) noexcept;
    // A control id, kFocusLastFocused, kFocusCurrentField or 0 (nothing).
    void FocusField(int32_t controlId) noexcept;
    void AllowUndefined(int32_t controlId) noexcept;
    void SetEdge(int32_t controlId) noexcept;
    void SetEdge(int32_t firstId, int32_t lastId) noexcept;
    void SetNoCopySelection(int32_t controlId) noexcept;
    void SetKeepFocus(int32_t controlId) noexcept;
    void SetCustomPaint(int32_t controlId) noexcept;
    void SetCustomPaint(int32_t firstId, int32_t lastId) noexcept;
    void SetWantKeys(int32_t controlId) noexcept;
    void SetMouseEvents(int32_t controlId) noexcept;

    // The dialog's background colour (-1: none) and its solid brush for this run.
    void SetBackColour(COLORREF colour) noexcept;
    // A frame of the colour and pen width around the field (-1 or width 0: none).
    void SetFrame(int32_t controlId, int32_t colour, int32_t width) noexcept;

    // Scroll bar controls: range 0..total-1 with the page and position; StepScroll applies the
    // last scroll request within 0..total-page and answers whether the position changed.
    void SetScrollBar(int32_t controlId, int32_t total, int32_t page, int32_t position) noexcept;
    bool StepScroll(int32_t controlId, int32_t total, int32_t page, int32_t line,
                    int32_t& position) noexcept;
    // A tip for the control (trimmed); an empty text removes it. Tips last for the run.
    void SetToolTip(int32_t controlId, const wchar_t* text) noexcept;

    // This dialog becomes a page of parent, at the top-left of the parent's control placeId (2
    // pixels further in when parentTabId is 1); parentTabId names the tab control it lies on.
    // False when the page's window could not be made.
    bool EmbedPage(CZentDlg& parent, int32_t placeId, int32_t parentTabId) noexcept;
    // Hides the page shown before, shows this one and moves the focus into it.
    void ShowPage(CZentDlg& page) noexcept;

    [[nodiscard]] DlgContext& context() noexcept { return context_; }
    [[nodiscard]] ModalState& modal() noexcept { return modal_; }

  protected:
    // Chosen by the derived constructor (positioning bits).
    uint32_t placementWord_ = 0;

  private:
    void setOption(int32_t firstId, int32_t lastId, FieldOption option) noexcept;
    // Where the run shows the dialog: the placement record, the placement word, the stored
    // position.
    void placeDialog() noexcept;
    // The window's top-left corner on screen into the run record.
    void recordPosition() noexcept;
    void applyButtonTexts() noexcept;
    // The end of a run with a result other than 0 and -1 (the outermost dialog ends).
    void closeWith(int32_t result) noexcept;
    // One WM_COMMAND through the command table; answers the result (0 or -1: the dialog stays).
    int32_t routeCommand(DlgContext& context, uint16_t code, int32_t id, HWND control,
                         uint32_t* mfcDefault) noexcept;

    ModalState modal_;
    DlgContext context_;
};

// The three captions every later initialisation puts on IDOK and IDCANCEL; only the pointers are
// kept, so the texts must outlive all dialogs. Before the first call no caption is changed.
void SetButtonTexts(const wchar_t* okText, const wchar_t* cancelText,
                    const wchar_t* closeText) noexcept;

// The dialog whose RunModal is in progress (the innermost of nested runs), or null.
[[nodiscard]] CZentDlg* currentModalDialog() noexcept;
void setCurrentModalDialog(CZentDlg* dialog) noexcept;

// The click-away rule for the mouse message of a WM_SETCURSOR over window: a press outside the
// running framework dialog sets the latch, the release that follows closes the dialog as Cancel
// (after validating its current field, unless EV_CLICKAWAY keeps it). True when the message was
// taken; false lets the usual cursor handling go on. The main frame calls it too.
bool dialogClickAway(HWND window, UINT mouseMessage) noexcept;
