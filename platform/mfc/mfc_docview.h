// Documents, views and the single-document template of the framework stand-in. The template
// creates one document, its frame (from the template's resource id) and the frame's view; the
// view routes commands to its document.
#pragma once

#include "mfc_frame.h"
#include "mfc_gdi.h"

class CDocTemplate;

class CDocument : public CCmdTarget {
  public:
    ~CDocument() override; // its view no longer points at it
    virtual BOOL OnNewDocument() { return TRUE; }
    void SetTitle(const wchar_t* title) noexcept;
    CView* GetFirstView() const noexcept { return view_; }
    void AddView(CView* view) noexcept { view_ = view; }
    void RemoveView(CView* view) noexcept {
        if (view_ == view) view_ = nullptr;
    }
    CDocTemplate* m_pDocTemplate = nullptr;
    // The document's own commands (none in the base).
    virtual BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) {
        (void)id, (void)call, (void)ui;
        return FALSE;
    }
    BOOL OnCmdMsg(UINT id, int call, CCmdUI* ui) override { return HandleCmdMsg(id, call, ui); }

  private:
    CView* view_ = nullptr;
    wchar_t title_[64] = L"";
};

// What printing tells a view; this layer does not print, so it only carries the preview flag.
struct CPrintInfo {
    BOOL m_bPreview = FALSE;
};

class CView : public CWnd {
  public:
    ~CView() override;
    CDocument* GetDocument() const noexcept { return m_pDocument; }
    CDocument* m_pDocument = nullptr;

    virtual void OnDraw(CDC* dc) { (void)dc; }
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) { (void)dc, (void)info; }
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CView* view);

    BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
    // The view's own commands, then its document's.
    BOOL OnCmdMsg(UINT id, int call, CCmdUI* ui) override;
    virtual BOOL HandleCmdMsg(UINT id, int call, CCmdUI* ui) {
        (void)id, (void)call, (void)ui;
        return FALSE;
    }

  protected:
    void OnPaint() override;
    void PostNcDestroy() override;
    int OnCreate(CREATESTRUCTW* cs) override;
    void OnDestroy() override;
};

// Factories replace run-time class information: each makes a new object of one class.
using DocumentFactory = CDocument* (*)();
using FrameFactory = CFrameWnd* (*)();
using ViewFactory = CView* (*)();
template <typename T, typename Base> Base* createObject() {
    return new T();
}

// What a frame needs to create its view.
struct CCreateContext {
    ViewFactory m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CDocTemplate : public CCmdTarget {
  public:
    CDocTemplate(UINT resourceId, DocumentFactory document, FrameFactory frame,
                 ViewFactory view) noexcept
        : resourceId_(resourceId), document_(document), frame_(frame), view_(view) {}
    // No path: a new document with a new frame and view (not shown; the first frame becomes the
    // application's main window). Null when any of them failed.
    virtual CDocument* OpenDocumentFile(const wchar_t* path) = 0;
    UINT resourceId() const noexcept { return resourceId_; }

  protected:
    UINT resourceId_;
    DocumentFactory document_;
    FrameFactory frame_;
    ViewFactory view_;
};

class CSingleDocTemplate : public CDocTemplate {
  public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(const wchar_t* path) override;
    CDocument* document() const noexcept { return document_ptr_; }

  private:
    CDocument* document_ptr_ = nullptr;
};

// A window class registered with this layer's window procedure: its name (valid for the process).
const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                                   HBRUSH background = nullptr, HICON icon = nullptr);
