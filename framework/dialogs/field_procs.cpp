// Button and edit procedures of the field table: what they report as events and what they
// swallow; everything else goes to the procedure the control had.
#include "field_procs.h"

#include "dlg_fields.h"
#include "dlg_runtime_hooks.h"

namespace {

struct Located {
    DlgContext* context;
    FieldEntry* entry; // null when the id has no entry (or the table is gone)
    int32_t id;
};

// The edit of a combo box reports under the combo's id.
Located locate(HWND window) noexcept {
    Located at{reinterpret_cast<DlgContext*>(::GetWindowLongPtrW(window, GWLP_USERDATA)), nullptr,
               ::GetDlgCtrlID(window)};
    if (at.context == nullptr) return at;
    const HWND dialog = dialogWindow(*at.context);
    const HWND parent = ::GetAncestor(window, GA_PARENT);
    if (parent != dialog && parent != nullptr && ::GetAncestor(parent, GA_PARENT) == dialog) {
        at.id = ::GetDlgCtrlID(parent);
    }
    at.entry = at.context->find(at.id);
    return at;
}

LRESULT callOld(const Located& at, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (at.entry != nullptr && at.entry->oldProc != nullptr) {
        return ::CallWindowProcW(at.entry->oldProc, window, message, wParam, lParam);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool isMouseMessage(UINT message) noexcept {
    return (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL) || message == WM_MOUSELEAVE;
}

// Messages both procedures treat alike. True when the message was answered here.
bool commonMessage(const Located& at, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                   LRESULT* result) {
    if (at.entry == nullptr) return false;
    if (message == WM_GETDLGCODE && at.entry->has(FieldOption::WantKeys)) {
        DlgEvent event{};
        event.code = EV_DLGCODE;
        event.value = static_cast<int32_t>(message);
        event.data = wParam;
        if (DeliverEvent(*at.context, at.id, event) == kEventDefault) {
            *result = DLGC_WANTALLKEYS;
        } else {
            *result = callOld(at, window, message, wParam, lParam);
        }
        return true;
    }
    // Characters come with WM_CHAR; key-downs give only what the runtime's key table has a code
    // for, so cursor and function keys reach the handler too.
    if (message == WM_KEYDOWN) {
        const int32_t code = dlgRuntimeHooks().specialKey(static_cast<unsigned>(wParam));
        if (code != 0 && sendSimpleEvent(*at.context, at.id, EV_CHAR, code) != kEventDefault) {
            *result = 0;
            return true;
        }
        return false;
    }
    // A character reaches the handler with the runtime's code, as the runtime's own input gives
    // it; one without a code goes on to the control unreported.
    if (message == WM_CHAR && wParam != L'\t') {
        const unsigned scanCode = (static_cast<unsigned>(lParam) >> 16) & 0xFF;
        const int32_t code = dlgRuntimeHooks().character(static_cast<wchar_t>(wParam), scanCode);
        if (code != 0 && sendSimpleEvent(*at.context, at.id, EV_CHAR, code) != kEventDefault) {
            *result = 0;
            return true;
        }
        return false;
    }
    if (isMouseMessage(message) && at.entry->has(FieldOption::MouseEvents)) {
        DlgEvent event{};
        event.code = EV_MOUSE;
        event.value = static_cast<int32_t>(message);
        event.data = wParam;
        event.x = static_cast<short>(LOWORD(lParam));
        event.y = static_cast<short>(HIWORD(lParam));
        DeliverEvent(*at.context, at.id, event);
    }
    return false;
}

// The control paints itself first; the dialog then draws over it through a surface kept clear of
// the control's border.
LRESULT customPaint(const Located& at, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    constexpr int kBorderInset = 4;
    // A paint without a device context of the sender's validates the control here.
    struct PaintBracket {
        HWND window = nullptr;
        PAINTSTRUCT paint{};
        HDC dc = nullptr;
        ~PaintBracket() {
            if (dc != nullptr) ::EndPaint(window, &paint);
        }
    } bracket;
    // Non-client paint: the control's own frame first, then the dialog's drawing through the
    // window's device context, limited to the region being painted.
    plwin::WindowDc windowDc;
    HDC dc = nullptr;
    LRESULT result = 0;
    if (message == WM_NCPAINT) {
        result = callOld(at, window, message, wParam, lParam);
        const auto region = reinterpret_cast<HRGN>(wParam);
        const HDC frameDc = region != nullptr && wParam != 1
                                ? ::GetDCEx(window, region, DCX_WINDOW | DCX_INTERSECTRGN)
                                : ::GetDCEx(window, nullptr, DCX_WINDOW);
        windowDc = plwin::WindowDc(window, frameDc);
        dc = windowDc.get();
        if (dc == nullptr) return result;
    } else {
        dc = reinterpret_cast<HDC>(wParam);
        if (dc == nullptr && message == WM_PAINT) {
            bracket.window = window;
            bracket.dc = ::BeginPaint(window, &bracket.paint);
            dc = bracket.dc;
        }
        if (dc == nullptr) return callOld(at, window, message, wParam, lParam);
        result = callOld(at, window, message, reinterpret_cast<WPARAM>(dc), lParam);
    }
    if (at.entry->has(FieldOption::BitmapFace)) {
        RECT face{};
        ::GetClientRect(window, &face);
        ::InflateRect(&face, -kBorderInset, -kBorderInset);
        drawBitmapFace(*at.context, at.id, dc, face);
    }
    const EventSurface surface(window, dc, kBorderInset);
    DlgEvent event{};
    event.code = EV_PAINT;
    event.surface = surface.surface();
    DeliverEvent(*at.context, at.id, event);
    return result;
}

} // namespace

LRESULT CALLBACK buttonFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Located at = locate(window);
    if (at.context == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (commonMessage(at, window, message, wParam, lParam, &result)) return result;
    if (at.entry != nullptr) {
        switch (message) {
        case WM_SETFOCUS:
            makeLastFocused(*at.context, at.id);
            if (at.entry->has(FieldOption::CustomPaint)) ::InvalidateRect(window, nullptr, FALSE);
            break;
        case WM_KILLFOCUS:
            if (at.entry->has(FieldOption::KeepFocus)) return 1;
            break;
        case WM_UPDATEUISTATE:
            if (at.entry->has(FieldOption::CustomPaint)) return 0;
            break;
        case WM_PAINT:
        case WM_NCPAINT:
        case WM_PRINTCLIENT:
            if (at.entry->has(FieldOption::CustomPaint)) {
                return customPaint(at, window, message, wParam, lParam);
            }
            break;
        default:
            break;
        }
    }
    return callOld(at, window, message, wParam, lParam);
}

LRESULT CALLBACK editFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Located at = locate(window);
    if (at.context == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (commonMessage(at, window, message, wParam, lParam, &result)) return result;
    if (message == WM_CONTEXTMENU && at.entry != nullptr) {
        DlgEvent event{};
        event.code = EV_CONTEXTMENU;
        event.value = static_cast<int32_t>(message);
        event.x = static_cast<short>(LOWORD(lParam));
        event.y = static_cast<short>(HIWORD(lParam));
        if (DeliverEvent(*at.context, at.id, event) != kEventDefault) return 0;
    }
    return callOld(at, window, message, wParam, lParam);
}
