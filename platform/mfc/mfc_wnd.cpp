// The window wrapper: the one window procedure, the map from window handles to wrappers, the
// layer's window classes and the per-message dispatch to virtual handlers.
#include "mfc_wnd.h"

#include "mfc_app.h"
#include "srw_guard.h"

#include <cwchar>
#include <unordered_map>

namespace {

constexpr const wchar_t* kLayerClassName = L"PlMfcWnd";

// Windows may be made on more than one thread (tests do); the map is shared, its users are short.
SRWLOCK mapLock = SRWLOCK_INIT;

std::unordered_map<HWND, CWnd*>& windowMap() {
    // Never destroyed: wrappers of static objects may still look themselves up at process end.
    static auto* map = new std::unordered_map<HWND, CWnd*>();
    return *map;
}

// The wrapper whose CreateWindowEx is running on this thread; it takes the first message of a
// window not yet in the map (WM_GETMINMAXINFO comes before WM_NCCREATE).
thread_local CWnd* windowBeingCreated = nullptr;

// One entry per message being dispatched on this thread, innermost first. A wrapper may be deleted
// while an outer message of its window is still running (WM_CLOSE destroying the frame); such
// entries are marked so the outer dispatch does not touch the object again.
struct Dispatch {
    CWnd* wnd;
    Dispatch* outer;
    bool alive;
};
thread_local Dispatch* innermostDispatch = nullptr;

// Every class of the layer is registered here; one registered before (by another thread, or by
// another copy of the layer in the process) is as good.
bool registerClass(const WNDCLASSEXW& wc) noexcept {
    return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool registerLayerClass(HINSTANCE instance) noexcept {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, kLayerClassName, &existing)) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = mfcWindowProcedure;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kLayerClassName;
    return registerClass(wc);
}

// A class of another window procedure (a system control) is taken over by a superclass that runs
// ours and hands default processing to the original procedure, so such windows too see every
// message first. Returns the class to create and stores the original procedure.
const wchar_t* adoptClass(HINSTANCE instance, const wchar_t* className, WNDPROC* original,
                          wchar_t (&superName)[300]) noexcept {
    *original = nullptr;
    if (IS_INTRESOURCE(className)) return className; // an atom: created as it is
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!::GetClassInfoExW(instance, className, &wc) &&
        !::GetClassInfoExW(nullptr, className, &wc)) {
        return className; // unknown: let CreateWindowEx report the failure
    }
    if (wc.lpfnWndProc == mfcWindowProcedure) return className;
    *original = wc.lpfnWndProc;
    std::swprintf(superName, 300, L"PlMfcSub:%ls", className);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, superName, &existing)) return superName;
    wc.lpfnWndProc = mfcWindowProcedure;
    wc.hInstance = instance;
    wc.lpszClassName = superName;
    wc.style &= ~static_cast<UINT>(CS_GLOBALCLASS);
    if (!registerClass(wc)) {
        *original = nullptr;
        return className;
    }
    return superName;
}

CWnd* lookup(HWND window) noexcept {
    plwin::SrwExclusiveGuard guard(mapLock);
    auto& map = windowMap();
    const auto found = map.find(window);
    return found == map.end() ? nullptr : found->second;
}

} // namespace

LRESULT CALLBACK mfcWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = lookup(window);
    if (wnd == nullptr) {
        wnd = windowBeingCreated;
        if (wnd == nullptr || wnd->m_hWnd != nullptr) {
            return ::DefWindowProcW(window, message, wParam, lParam);
        }
        windowBeingCreated = nullptr;
        wnd->attach(window);
    }

    Dispatch dispatch{wnd, innermostDispatch, true};
    innermostDispatch = &dispatch;
    const CWnd::CurrentMessage outerMessage = wnd->current_;
    wnd->current_ = {message, wParam, lParam};

    const LRESULT result = wnd->WindowProc(message, wParam, lParam);

    innermostDispatch = dispatch.outer;
    if (!dispatch.alive) return result;
    wnd->current_ = outerMessage;
    if (message == WM_NCDESTROY) {
        wnd->detach();
        for (Dispatch* d = innermostDispatch; d != nullptr; d = d->outer) {
            if (d->wnd == wnd) d->alive = false;
        }
        wnd->PostNcDestroy(); // may delete wnd
    }
    return result;
}

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        // Only this class's handlers run from here on: the derived parts are already gone.
        ::DestroyWindow(m_hWnd);
    }
    if (m_hWnd != nullptr) detach();
    for (Dispatch* d = innermostDispatch; d != nullptr; d = d->outer) {
        if (d->wnd == this) d->alive = false;
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window) noexcept {
    return window == nullptr ? nullptr : lookup(window);
}

void CWnd::attach(HWND window) noexcept {
    m_hWnd = window;
    plwin::SrwExclusiveGuard guard(mapLock);
    windowMap()[window] = this;
}

void CWnd::detach() noexcept {
    {
        plwin::SrwExclusiveGuard guard(mapLock);
        windowMap().erase(m_hWnd);
    }
    m_hWnd = nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (cs.lpszClass == nullptr) {
        if (!registerLayerClass(cs.hInstance)) return FALSE;
        cs.lpszClass = kLayerClassName;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                    const RECT& rect, CWnd* parent, UINT idOrMenu, void* createParam) {
    CREATESTRUCTW cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style);
    if (rect.left == CW_USEDEFAULT) {
        cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    } else {
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
    }
    cs.hwndParent = parent != nullptr ? parent->m_hWnd : nullptr;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(idOrMenu));
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = createParam;

    if (m_hWnd != nullptr) return FALSE; // one window per wrapper
    // A failed creation always ends in PostNcDestroy, whether or not a window existed, so that
    // self-deleting objects are gone in every failure alike.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    wchar_t superName[300];
    const wchar_t* classToCreate = adoptClass(cs.hInstance, cs.lpszClass, &superProc_, superName);

    CWnd* const outer = windowBeingCreated;
    windowBeingCreated = this;
    const HWND window = ::CreateWindowExW(cs.dwExStyle, classToCreate, cs.lpszName,
                                          static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                          cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    const bool neverAttached = windowBeingCreated == this;
    windowBeingCreated = outer;
    if (window == nullptr) {
        if (neverAttached) PostNcDestroy(); // else WM_NCDESTROY already ran it
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::SubclassWindow(HWND window) noexcept {
    if (m_hWnd != nullptr || window == nullptr || lookup(window) != nullptr) return FALSE;
    const auto previous = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (previous == nullptr) return FALSE;
    attach(window);
    superProc_ = previous == mfcWindowProcedure ? nullptr : previous;
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&mfcWindowProcedure));
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)message, (void)wParam, (void)lParam, (void)result;
    return FALSE;
}

BOOL CWnd::DestroyWindow() noexcept {
    if (m_hWnd == nullptr) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (OnWndMsg(message, wParam, lParam, &result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (superProc_ != nullptr)
        return ::CallWindowProcW(superProc_, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
    return DefWindowProc(current_.message, current_.wParam, current_.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* msg) {
    (void)msg;
    return FALSE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto lowShort = [](LPARAM value) { return static_cast<short>(LOWORD(value)); };
    const auto highShort = [](LPARAM value) { return static_cast<short>(HIWORD(value)); };
    *result = 0;
    switch (message) {
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_MOVE:
        OnMove(lowShort(lParam), highShort(lParam));
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_ERASEBKGND:
        *result = OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, result);
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    case WM_SETCURSOR:
        *result = OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_MOUSEWHEEL: {
        const POINT point{lowShort(lParam), highShort(lParam)};
        *result = OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), point);
        return TRUE;
    }
    case WM_SYSCOMMAND:
        OnSysCommand(static_cast<UINT>(wParam), lParam);
        return TRUE;
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        return TRUE;
    case WM_DRAWITEM:
        OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        *result = TRUE;
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        *result = reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam),
                                                       reinterpret_cast<HWND>(lParam),
                                                       message - WM_CTLCOLORMSGBOX));
        return TRUE;
    default:
        return FALSE;
    }
}

int CWnd::OnCreate(CREATESTRUCTW* cs) {
    (void)cs;
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnSize(UINT type, int cx, int cy) {
    (void)type, (void)cx, (void)cy, Default();
}
void CWnd::OnMove(int x, int y) {
    (void)x, (void)y, Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(HDC dc) {
    (void)dc;
    return static_cast<BOOL>(Default());
}
void CWnd::OnClose() {
    Default();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Menus and accelerators (no control) and button clicks are commands; other control
    // notifications carry codes that OnCmdMsg cannot tell apart, so they stay with the window.
    if (lParam != 0 && HIWORD(wParam) != BN_CLICKED) return FALSE;
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)wParam, (void)lParam, (void)result;
    return FALSE;
}
void CWnd::OnTimer(UINT_PTR id) {
    (void)id, Default();
}
BOOL CWnd::OnSetCursor(HWND window, UINT hitTest, UINT message) {
    (void)window, (void)hitTest, (void)message;
    return static_cast<BOOL>(Default());
}
void CWnd::OnHScroll(UINT code, UINT position, HWND scrollBar) {
    (void)code, (void)position, (void)scrollBar, Default();
}
void CWnd::OnVScroll(UINT code, UINT position, HWND scrollBar) {
    (void)code, (void)position, (void)scrollBar, Default();
}
BOOL CWnd::OnMouseWheel(UINT flags, short delta, POINT point) {
    (void)flags, (void)delta, (void)point;
    return static_cast<BOOL>(Default());
}
void CWnd::OnSysCommand(UINT id, LPARAM lParam) {
    (void)id, (void)lParam, Default();
}
void CWnd::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
    (void)popup, (void)index, (void)sysMenu, Default();
}
void CWnd::OnSetFocus(HWND old) {
    (void)old, Default();
}
void CWnd::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    (void)id;
    if (item != nullptr && item->CtlType != ODT_MENU) {
        if (CWnd* control = FromHandlePermanent(item->hwndItem); control != nullptr) {
            LRESULT result = 0;
            if (control->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(id),
                                       reinterpret_cast<LPARAM>(item), &result)) {
                return;
            }
        }
    }
    Default();
}
void CWnd::OnMeasureItem(int id, MEASUREITEMSTRUCT* item) {
    (void)id, (void)item, Default();
}

HBRUSH CWnd::OnCtlColor(HDC dc, HWND control, UINT type) {
    (void)dc, (void)control, (void)type;
    return reinterpret_cast<HBRUSH>(Default());
}

// Accepting dropped files is the window's extended style, which is all the shell's
// DragAcceptFiles changes; setting it directly spares every program loading the shell library.
void CWnd::DragAcceptFiles(BOOL accept) noexcept {
    if (!m_hWnd) return;
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    const LONG_PTR wanted = accept ? style | WS_EX_ACCEPTFILES : style & ~WS_EX_ACCEPTFILES;
    if (wanted != style) SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, wanted);
}

const wchar_t* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    // Names live for the process; a class of the same attributes is registered once.
    constexpr int kMaxClasses = 32;
    static wchar_t names[kMaxClasses][64];
    static int count = 0;
    static SRWLOCK lock = SRWLOCK_INIT;

    wchar_t name[64];
    std::swprintf(name, 64, L"PlMfc:%x:%x:%x:%x", classStyle,
                  static_cast<unsigned>(reinterpret_cast<UINT_PTR>(cursor)),
                  static_cast<unsigned>(reinterpret_cast<UINT_PTR>(background)),
                  static_cast<unsigned>(reinterpret_cast<UINT_PTR>(icon)));
    plwin::SrwExclusiveGuard guard(lock);
    const wchar_t* result = nullptr;
    for (int i = 0; i < count && result == nullptr; ++i) {
        if (std::wcscmp(names[i], name) == 0) result = names[i];
    }
    if (result == nullptr && count < kMaxClasses) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = classStyle;
        wc.lpfnWndProc = mfcWindowProcedure;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        if (registerClass(wc)) {
            std::wcscpy(names[count], name);
            result = names[count++];
        }
    }
    return result;
}
