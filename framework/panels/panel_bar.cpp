// Panels: creation as a laid-out child or a docked control bar, the strip layout of a window's
// panels (installed as the runtime's panel layout), painting with a bevel through the panel's own
// surface, and the mouse handling that keeps panel input away from the event queue.
#include "panel_bar.h"

#include "colour_values.h"
#include "ctr_view.h"
#include "drawing.h"
#include "runtime_hooks.h"
#include "runtime_state.h"
#include "strip_layout.h"
#include "text_output.h"

#include <algorithm>
#include <cwchar>

namespace {

constexpr wchar_t kPanelClass[] = L"PlPanel";
constexpr int kBevelWidth = 2;
constexpr int kDarkShadowIndex = kSystemColourFirst + COLOR_3DDKSHADOW;
constexpr int kHighlightIndex = kSystemColourFirst + COLOR_BTNHIGHLIGHT;
// Thicker than any window: such a panel leaves nothing of its parent and is put away, and the
// layout's sums stay far from overflowing.
constexpr int32_t kMaxPanelSize = 32767;

const wchar_t* registerPanelClass() noexcept {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kPanelClass, &existing)) return kPanelClass;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kPanelClass;
    return RegisterClassExW(&wc) ? kPanelClass : nullptr;
}

StripSide sideOf(int32_t style) noexcept {
    switch (style & 3) {
    case kPanelRight:
        return StripSide::kRight;
    case kPanelTop:
        return StripSide::kTop;
    case kPanelBottom:
        return StripSide::kBottom;
    default:
        return StripSide::kLeft;
    }
}

UINT dockBarOf(int32_t style) noexcept {
    switch (style & 3) {
    case kPanelRight:
        return AFX_IDW_DOCKBAR_RIGHT;
    case kPanelTop:
        return AFX_IDW_DOCKBAR_TOP;
    case kPanelBottom:
        return AFX_IDW_DOCKBAR_BOTTOM;
    default:
        return AFX_IDW_DOCKBAR_LEFT;
    }
}

CPanelBar*& panelList(ScreenWindow& screen) noexcept {
    return screen.panels;
}

void invalidateOwner(ScreenWindow* screen) noexcept {
    if (screen && screen->ownerWindow && screen->ownerWindow->m_hWnd) {
        InvalidateRect(screen->ownerWindow->m_hWnd, nullptr, TRUE);
    }
}

// The runtime's panel layout: strips in key order from the client rectangle; rect keeps the rest.
void layoutPanels(ScreenWindow& screen, RECT& rect) noexcept {
    StripRect rest{rect.left, rect.top, rect.right, rect.bottom};
    for (CPanelBar* p = panelList(screen); p; p = p->next) {
        if (!p->m_hWnd) continue;
        StripRect strip{};
        if (!cutStrip(sideOf(p->style), p->size, rest, strip)) {
            SetWindowPos(p->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (moveToStrip(p->m_hWnd, &p->screen.surface, strip))
            InvalidateRect(p->m_hWnd, nullptr, TRUE);
    }
    rect = {rest.left, rest.top, rest.right, rest.bottom};
}

} // namespace

CPanelBar::~CPanelBar() {
    // Destroyed here, while the panel's own handlers can still run.
    if (m_hWnd) DestroyWindow();
    leaveParent();
    if (screen.operations) takeDownScreenWindow(screen);
}

void CPanelBar::leaveParent() noexcept {
    if (!parent || docked) return;
    for (CPanelBar** link = &panelList(*parent); *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            break;
        }
    }
    next = nullptr;
    ScreenWindow* was = parent;
    parent = nullptr;
    invalidateOwner(was);
}

BOOL CPanelBar::PreCreateWindow(CREATESTRUCTW& cs) {
    cs.style |= WS_CHILD;
    return CDockingControlBar::PreCreateWindow(cs);
}

SIZE CPanelBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
    if (!docked || runtimeFlags().printPreview) return SIZE{0, 0};
    LONG width = stretch && horizontal ? 32767 : size;
    LONG height = !stretch || horizontal ? size : 32767;
    return SIZE{width, height};
}

void CPanelBar::paintContent(DrawSurface*, const RECT&) {}

BOOL CPanelBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        SetActiveWindow(GetAncestor(m_hWnd, GA_ROOT));
        SetCapture(m_hWnd);
        // A laid-out panel is no docking bar: the left button starts no drag.
        if (!docked) return FALSE;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (GetCapture() == m_hWnd && !(docked && message == WM_LBUTTONUP)) ReleaseCapture();
        if (!docked) return FALSE;
        break;
    default:
        break;
    }
    return CDockingControlBar::OnWndMsg(message, wParam, lParam, result);
}

void CPanelBar::OnSize(UINT type, int cx, int cy) {
    CDockingControlBar::OnSize(type, cx, cy);
    if (screen.operations) updateScreenSize(screen, nullptr);
}

void CPanelBar::OnPaint() {
    if (!GetUpdateRect(m_hWnd, nullptr, FALSE)) return;
    CPaintDC dc(m_hWnd);
    DrawSurface& s = screen.surface;
    PaintBracket bracket;
    RECT clip{};
    beginPaintOutput(s, &dc, bracket, clip);
    bool border = (style & (kPanelSunken | kPanelRaised)) != 0;
    if (border) {
        // The bevel takes the outer 2 pixels; the content draws inside them.
        const PixelRect outer{s.left, s.bottom, s.right, s.top};
        bool raised = (style & (kPanelSunken | kPanelRaised)) == kPanelRaised;
        drawBevel(&s, outer, kBevelWidth, raised ? kHighlightIndex : kDarkShadowIndex,
                  raised ? kDarkShadowIndex : kHighlightIndex);
        s.left += kBevelWidth;
        s.bottom += kBevelWidth;
        s.right -= kBevelWidth;
        s.top -= kBevelWidth;
        ClipToArea(&s);
    }
    paintContent(&s, clip);
    if (border) {
        s.left -= kBevelWidth;
        s.bottom -= kBevelWidth;
        s.right += kBevelWidth;
        s.top += kBevelWidth;
        unclipArea(&s);
    }
    endPaintOutput(s, bracket);
}

void CPanelBar::OnDestroy() {
    leaveParent();
    if (SurfaceState* st = screen.surface.state; st && st->nesting > 0) {
        st->nesting = 1;
        EndOutput(&screen.surface);
    }
    CFrameWnd* frame = docked ? GetParentFrame() : nullptr;
    CDockingControlBar::OnDestroy();
    // The base took the bar out of the frame's layout; its strip goes back to the others now,
    // not at the frame's next resize.
    if (frame) frame->RecalcLayout();
}

int32_t CreatePanel(CPanelBar* panel, ScreenWindow* parent, intptr_t userValue, int32_t key,
                    int32_t size, int32_t style) {
    if (!panel || !parent || !parent->ownerWindow || !parent->ownerWindow->m_hWnd) return 0;
    // A strip of negative thickness would give the parent more than its window.
    if (size < 0) return 0;
    size = std::min(size, kMaxPanelSize);
    const wchar_t* className = registerPanelClass();
    if (!className) return 0;
    wcsncpy(panel->windowClassName, className, 31);
    setRuntimeHooks({.layoutPanels = layoutPanels});
    auto* frame = dynamic_cast<CFrameWnd*>(parent->ownerWindow);
    panel->docked = frame ? 1 : 0;
    panel->parent = parent;
    panel->size = size;
    panel->style = style;
    panel->userValue = userValue;
    panel->key = key;
    BOOL created;
    if (frame) {
        created = panel->CreateEx(0, className, L"", WS_CHILD | WS_CLIPSIBLINGS,
                                  RECT{0, 0, size, size}, frame, kPanelDockedId);
        panel->EnableDocking(CBRS_ALIGN_ANY);
    } else {
        created = panel->CreateEx(0, className, L"", WS_CHILD | WS_BORDER | WS_CLIPSIBLINGS,
                                  RECT{0, 0, 0, 0}, parent->ownerWindow, static_cast<UINT>(key));
    }
    if (!created) return 0;
    initScreenWindow(panel->screen, panel, nullptr, L"Panel", panel->surfaceState);
    if (!frame) {
        CPanelBar** link = &panelList(*parent);
        while (*link && (*link)->key <= key) link = &(*link)->next;
        panel->next = *link;
        *link = panel;
    }
    ShowWindow(panel->m_hWnd, SW_SHOWNA);
    if (frame) {
        frame->EnableDocking(frame->GetEnabledDocking() | CBRS_ALIGN_ANY);
        frame->DockControlBar(panel, dockBarOf(style));
        frame->RecalcLayout();
    } else {
        invalidateOwner(parent);
        // The next size update places the panel.
        updateScreenSize(*parent, nullptr);
    }
    return 1;
}

int32_t ShowPanel(CPanelBar* panel, int show, int refresh) {
    if (!panel || !panel->m_hWnd) return 0;
    int32_t was = IsWindowVisible(panel->m_hWnd) ? 1 : 0;
    ShowWindow(panel->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    if (refresh && was != (show ? 1 : 0)) invalidateOwner(panel->parent);
    return was;
}
