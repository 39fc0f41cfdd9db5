// CZentDlg, the base of every framework dialog: a derived dialog overrides the one OnEvent and
// receives everything that happens to the dialog and its controls from it; the base keeps the
// field table, moves bound values, routes commands to events and ends the dialog. Modal only.
#pragma once

#include "dlg_context.h"
#include "dlg_event.h"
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
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Alt+X and Alt+D on the current field enter a character by its code.
    BOOL PreTranslateMessage(MSG* msg) override;

    // Operations a dialog calls, normally while handling EV_INIT. Ids are those of direct child
    // controls; an id without an entry is ignored unless said otherwise.
    void SetTitle(const wchar_t* text) noexcept;
    // Also for controls without an entry. Answers 0 for a null text, else 1.
    int SetItemText(int32_t controlId, const wchar_t* text) noexcept;
    void BindField(int32_t controlId, uint32_t format, uint32_t range, void* storage) noexcept;
    // Bits 16-31 text colour index, 0-15 background index; 0xFFFF keeps the class default.
    void SetItemColors(int32_t controlId, uint32_t colours, bool redraw) noexcept;
    // -1 the last focused control, -2 the current field, 0 nothing.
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

    [[nodiscard]] DlgContext& Context() noexcept { return context_; }
    [[nodiscard]] ModalState& Modal() noexcept { return modal_; }

  protected:
    // Chosen by the derived constructor (positioning bits).
    uint32_t placementWord_ = 0;

  private:
    void setOption(int32_t firstId, int32_t lastId, FieldOption option) noexcept;
    void centreOnOwner() noexcept;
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
[[nodiscard]] CZentDlg* CurrentModalDialog() noexcept;
