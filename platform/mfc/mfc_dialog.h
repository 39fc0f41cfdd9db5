// Dialogs of the framework stand-in, made from dialog templates. The dialog manager creates the
// window and its controls; from WM_INITDIALOG on the window belongs to the CDialog wrapper like
// any window of this layer (WindowProc sees every message, default processing is the dialog
// manager's). Modeless with Create, modal with DoModal, which runs a loop of its own so that
// PreTranslateMessage keeps working while the dialog is up.
#pragma once

#include "mfc_gdi.h"
#include "mfc_msgbox.h"
#include "mfc_wnd.h"

// What DoDataExchange is asked to do: move values into the controls or save and check them.
class CDataExchange {
  public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) noexcept
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    // A check that failed while saving: UpdateData answers FALSE and OnOK keeps the dialog open.
    void Fail() noexcept { failed_ = true; }
    bool failed() const noexcept { return failed_; }

  private:
    bool failed_ = false;
};

class CDialog : public CWnd {
  public:
    CDialog() noexcept = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) noexcept
        : templateId_(templateId), parent_(parent) {}
    ~CDialog() override; // destroys the window while the dialog's own handlers still exist

    // Modeless: the window from the template, owned by the parent's window (none for null). Not
    // shown unless the template says WS_VISIBLE. FALSE when no window is left after the dialog's
    // initialisation; then PostNcDestroy has run, as for CWnd::CreateEx.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Modeless from a template in memory (kept by the caller until this returns), as Create.
    BOOL CreateIndirect(const DLGTEMPLATE* dialogTemplate, CWnd* parent = nullptr);
    // Modal: creates the dialog from the template given at construction, disables its owner (the
    // parent, else the main window's last active popup) and pumps messages until EndDialog, the
    // window's end or WM_QUIT (which is posted again). Every wait inside is bounded; the loop
    // checks its end after each. Returns EndDialog's value, or -1 when the dialog could not be made
    // or never ended.
    virtual INT_PTR DoModal();
    // WM_INITDIALOG. TRUE lets the dialog manager give the focus to the first control. The base
    // moves the data into the controls (UpdateData(FALSE)).
    virtual BOOL OnInitDialog();
    // IDOK and IDCANCEL commands not handled along OnCmdMsg. OnOK saves the data and ends with
    // IDOK when that succeeds; OnCancel ends with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();
    // Ends the dialog with the result: a modal loop returns it; a modeless window is hidden.
    void EndDialog(int result) noexcept;
    virtual void DoDataExchange(CDataExchange* dx) { (void)dx; }
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    BOOL PreTranslateMessage(MSG* msg) override; // keyboard navigation of the dialog manager
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT templateId() const noexcept { return templateId_; }
    int m_nModalResult = -1; // the value of the last EndDialog

  private:
    static INT_PTR CALLBACK dialogProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    // From the resource templateId, or from the template in memory when one is given.
    HWND makeWindow(UINT templateId, const DLGTEMPLATE* dialogTemplate, HWND owner) noexcept;
    BOOL createModeless(const DLGTEMPLATE* dialogTemplate, CWnd* parent) noexcept;

    UINT templateId_ = 0;
    CWnd* parent_ = nullptr;
    bool ended_ = false;
    bool attached_ = false; // the window of the current creation reached WM_INITDIALOG
};

// The Feature Pack dialog: a dialog with an optional background colour of its own.
class CDialogEx : public CDialog {
  public:
    using CDialog::CDialog;
    static constexpr COLORREF kNoColour = 0xFFFFFFFF;
    // The colour of the dialog's background and of its static texts; kNoColour returns to the
    // system's colours.
    void SetBackgroundColor(COLORREF colour, BOOL repaint = TRUE) noexcept;
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT type) override;

  private:
    CBrush background_;
    COLORREF colour_ = kNoColour;
};
