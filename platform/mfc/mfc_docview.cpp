// Documents, views and the single-document template: how a view finds its document and frame,
// and the order in which the template makes document, frame and view.
#include "mfc_docview.h"

#include "mfc_app.h"

#include <cwchar>

namespace {

CFrameWnd* parentFrame(const CView* view) noexcept {
    if (view->m_hWnd == nullptr) return nullptr;
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(view->m_hWnd)));
}

} // namespace

CDocument::~CDocument() {
    // A view may outlive its document (the template deletes it at the end); it must not reach back.
    if (view_ != nullptr && view_->m_pDocument == this) view_->m_pDocument = nullptr;
}

void CDocument::SetTitle(const wchar_t* title) noexcept {
    std::swprintf(title_, sizeof title_ / sizeof title_[0], L"%ls", title != nullptr ? title : L"");
}

CView::~CView() {
    if (CFrameWnd* frame = parentFrame(this); frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr);
    }
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView* sender, LPARAM hint, void* hintObject) {
    (void)sender, (void)hint, (void)hintObject;
    if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CView* view) {
    (void)dc, (void)info, (void)point, (void)view;
}

BOOL CView::PreCreateWindow(CREATESTRUCTW& cs) {
    // Siblings (the frame's bars) paint their own areas.
    cs.style |= WS_CLIPSIBLINGS;
    return CWnd::PreCreateWindow(cs);
}

BOOL CView::OnCmdMsg(UINT id, int call, CCmdUI* ui) {
    if (HandleCmdMsg(id, call, ui)) return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, call, ui);
}

void CView::OnPaint() {
    CPaintDC dc(m_hWnd);
    OnDraw(&dc);
}

void CView::PostNcDestroy() {
    delete this;
}

int CView::OnCreate(CREATESTRUCTW* cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    const auto* context = static_cast<const CCreateContext*>(cs->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr) {
        m_pDocument = context->m_pCurrentDoc;
        m_pDocument->AddView(this);
    }
    return 0;
}

void CView::OnDestroy() {
    // The frame routes commands to its active view until the view is gone.
    if (CFrameWnd* frame = parentFrame(this); frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr);
    }
    CWnd::OnDestroy();
}

CSingleDocTemplate::~CSingleDocTemplate() {
    delete document_ptr_;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const wchar_t* path) {
    // This layer reads no document files; the applications keep their data elsewhere.
    if (path != nullptr) return nullptr;

    // One document at a time: while its frame and view are alive the document starts again.
    if (document_ptr_ != nullptr) {
        CView* view = document_ptr_->GetFirstView();
        if (view != nullptr && view->m_hWnd != nullptr) {
            if (!document_ptr_->OnNewDocument()) return nullptr;
            view->OnInitialUpdate();
            return document_ptr_;
        }
        delete document_ptr_;
        document_ptr_ = nullptr;
    }

    CDocument* document = document_ != nullptr ? document_() : nullptr;
    if (document == nullptr) return nullptr;
    document->m_pDocTemplate = this;
    CFrameWnd* frame = frame_ != nullptr ? frame_() : nullptr;
    if (frame == nullptr) {
        delete document;
        return nullptr;
    }
    CCreateContext context;
    context.m_pNewViewClass = view_;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    if (!frame->LoadFrame(resourceId_, WS_OVERLAPPEDWINDOW, nullptr, &context)) {
        delete document; // the frame has deleted itself
        return nullptr;
    }
    if (!document->OnNewDocument()) {
        frame->DestroyWindow();
        delete document;
        return nullptr;
    }
    document_ptr_ = document;

    // The first frame becomes the main window; showing it is the application's business.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == nullptr) app->m_pMainWnd = frame;
    frame->RecalcLayout();
    if (CView* view = frame->GetActiveView(); view != nullptr) view->OnInitialUpdate();
    return document;
}
