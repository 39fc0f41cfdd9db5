// The runtime's services as the dialog layer sees them: harmless defaults until the runtime sets
// its own, and the surface that events bound to a control carry.
#include "dlg_runtime_hooks.h"

namespace {

// Keeps one table of service functions, filled with defaults that do nothing or little until
// SetDlgRuntimeHooks replaces it by a copy. EventSurface draws on that table: its constructors fix
// the bottom row and area, open prepares the context and the font, and the destructor undoes it.
DrawSurface* noSurface(HWND, HDC, const RECT&, int32_t) noexcept {
    return nullptr;
}
void closeNothing(DrawSurface*) noexcept {}
int32_t noSpecialKey(unsigned) noexcept {
    return 0;
}
int32_t asciiOnly(wchar_t character, unsigned) noexcept {
    return character < 128 ? static_cast<int32_t>(character) : 0;
}
void* hideNothing() noexcept {
    return nullptr;
}
void showNothing(void*) noexcept {}
int32_t helpKeyByDefault() noexcept {
    return 1;
}

DlgRuntimeHooks hooksInForce = {noSurface,   closeNothing, noSpecialKey,    asciiOnly,
                                hideNothing, showNothing,  helpKeyByDefault};

} // namespace

void setDlgRuntimeHooks(const DlgRuntimeHooks& hooks) noexcept {
    if (hooks.openSurface) hooksInForce.openSurface = hooks.openSurface;
    if (hooks.closeSurface) hooksInForce.closeSurface = hooks.closeSurface;
    if (hooks.specialKey) hooksInForce.specialKey = hooks.specialKey;
    if (hooks.character) hooksInForce.character = hooks.character;
    if (hooks.hideCross) hooksInForce.hideCross = hooks.hideCross;
    if (hooks.showCross) hooksInForce.showCross = hooks.showCross;
    if (hooks.helpKeyMode) hooksInForce.helpKeyMode = hooks.helpKeyMode;
}

const DlgRuntimeHooks& dlgRuntimeHooks() noexcept {
    return hooksInForce;
}

EventSurface::EventSurface(HWND control, HDC dc, int inset) noexcept : control_(control) {
    if (control == nullptr) return;
    RECT client{};
    ::GetClientRect(control, &client);
    // Taken before the shrink, so the inset does not move the y origin: a client 100 pixels high
    // gives 99 with any inset.
    yMax_ = client.bottom - 1;
    ::InflateRect(&client, -inset, -inset);
    open(dc, client);
}

EventSurface::EventSurface(HWND control, HDC dc, const RECT& item) noexcept : control_(control) {
    if (control == nullptr) return;
    yMax_ = item.bottom - 1;
    open(dc, item);
}

void EventSurface::open(HDC dc, const RECT& area) noexcept {
    if (dc == nullptr) {
        ownDc_ = plwin::WindowDc(control_);
        dc = ownDc_.get();
        if (dc == nullptr) return;
    }
    dc_ = dc;
    fontSelected_ = plwin::SelectedObject(
        dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control_, WM_GETFONT, 0, 0)));
    surface_ = hooksInForce.openSurface(control_, dc, area, yMax_);
}

EventSurface::~EventSurface() {
    // The font goes back, then the context: the members end in that order.
    if (surface_ != nullptr) hooksInForce.closeSurface(surface_);
}
