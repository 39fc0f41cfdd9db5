// Tab controls of framework dialogs and what lies on them: the tab procedure that lets the
// background show through where the control paints button face, the page brushes (snapshots of
// a tab control) that statics on it are filled with, and the background sources of push buttons.
#include "dlg_fields.h"
#include "field_procs.h"
#include "zent_dlg.h"

namespace {

using plwin::SelectedObject;
using plwin::UniqueMemoryDc;

// The dialog's own tab controls and, for an embedded page, its parent's.
constexpr int kMaxTabRefs = kMaxTabControls + 1;

// Both members are borrowed. The brush still belongs to the pageBrushes of the context that made
// it, and either handle may be null.
struct TabRef {
    HWND tab;
    HBRUSH brush;
};

// How many tab controls of a dialog with several carry brushes: one per tab control of the
// dialog, up to the capacity.
int severalTabsOf(const DlgContext& context) noexcept {
    int count = 0;
    // Stopping at the capacity keeps an index below the count valid for pageBrushes.
    for (uint32_t i = 0; i < context.fieldCount && count < kMaxTabControls; ++i) {
        if (context.fields[i].controlClass == kClassTab) ++count;
    }
    return count;
}

// The tab controls a context can lie on: its own (one, or 2101, 2102 and so on with their
// brushes) and, for an embedded page, its parent's.
int tabsOf(DlgContext& context, TabRef (&out)[kMaxTabRefs]) noexcept {
    const HWND dialog = dialogWindow(context);
    int count = 0;
    if (context.tabId > 0) {
        // The entry is added even when the control does not exist or its brush is not made yet, so
        // callers test both handles before using them.
        out[count++] = {::GetDlgItem(dialog, context.tabId), context.pageBrushes[0].get()};
    } else if (context.tabId == -1) {
        // Id and brush share the index: the control kFirstTabControlId + 1 goes with
        // pageBrushes[1].
        const int several = severalTabsOf(context);
        for (int i = 0; i < several; ++i) {
            out[count++] = {::GetDlgItem(dialog, kFirstTabControlId + i),
                            context.pageBrushes[i].get()};
        }
    }
    if ((context.flags & Embedded) != 0 && context.parentTabId >= 2) {
        if (DlgContext* parent = parentContext(context); parent != nullptr) {
            out[count++] = {::GetDlgItem(dialogWindow(*parent), context.parentTabId),
                            parent->pageBrushes[0].get()};
        }
    }
    return count;
}

// Touching edges do not count: a button whose left edge equals the tab's left edge is not inside.
bool strictlyInside(const RECT& inner, const RECT& outer) noexcept {
    return inner.left > outer.left && inner.top > outer.top && inner.right < outer.right &&
           inner.bottom < outer.bottom;
}

LONG areaOf(const RECT& rect) noexcept {
    return (rect.right - rect.left) * (rect.bottom - rect.top);
}

// The pointer is put there by subclass() during field discovery, before the new window procedure
// is installed.
DlgContext* contextOf(HWND window) noexcept {
    return reinterpret_cast<DlgContext*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Passes a message to the procedure the control had before subclassing, found through its id in
// the field table. Without a context, an entry or a saved procedure the system default handles it.
LRESULT callOld(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const DlgContext* context = contextOf(window);
    const FieldEntry* entry = context != nullptr ? context->find(::GetDlgCtrlID(window)) : nullptr;
    if (entry != nullptr && entry->oldProc != nullptr) {
        return ::CallWindowProcW(entry->oldProc, window, message, wParam, lParam);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The control paints into an image first filled with button face; that colour is then left out,
// so what the erase put under the control stays visible there.
void paintOver(HWND window, HDC target) noexcept {
    RECT client{};
    ::GetClientRect(window, &client);
    // A client rectangle starts at 0,0, so right and bottom are already the size.
    const int width = client.right, height = client.bottom;
    if (width <= 0 || height <= 0) return;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const UniqueMemoryDc imageDc(::CreateCompatibleDC(target));
    const UniqueMemoryDc maskDc(::CreateCompatibleDC(target));
    const plwin::UniqueBitmap imageBits(::CreateCompatibleBitmap(target, width, height));
    // One bit per pixel: a blit from a colour DC into it sets a pixel to 1 where the source has
    // its current background colour, and to 0 elsewhere.
    const plwin::UniqueBitmap maskBits(::CreateBitmap(width, height, 1, 1, nullptr));
    // If one of the GDI objects cannot be made, nothing is painted and the target keeps its erased
    // background.
    if (imageDc && maskDc && imageBits && maskBits) {
        const HDC image = imageDc.get(), mask = maskDc.get();
        // Declared after the DCs and bitmaps, so the selections are undone before those are
        // deleted.
        const SelectedObject imageSelected(image, imageBits.get());
        const SelectedObject maskSelected(mask, maskBits.get());
        fillSolidRect(image, client, face);
        // Goes straight to the old procedure. Sending WM_PRINTCLIENT to the window would reach
        // tabFieldProcedure and come back here without end.
        callOld(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image), PRF_CLIENT);
        ::SetBkColor(image, face); // face pixels become 1 in the mask
        ::BitBlt(mask, 0, 0, width, height, image, 0, 0, SRCCOPY);
        ::SetBkColor(image, RGB(0, 0, 0));
        ::SetTextColor(image, RGB(255, 255, 255));
        ::BitBlt(image, 0, 0, width, height, mask, 0, 0, SRCAND);
        // In a blit from the mask, 1 bits take the destination's background colour and 0 bits its
        // text colour. Above, that turned face pixels of the image black and kept the others. Here
        // a face pixel is ANDed with white and ORed with black, so the target stays, while any
        // other pixel is cleared to black and then gets the image's colour.
        const COLORREF backBefore = ::SetBkColor(target, RGB(255, 255, 255));
        const COLORREF textBefore = ::SetTextColor(target, RGB(0, 0, 0));
        ::BitBlt(target, 0, 0, width, height, mask, 0, 0, SRCAND);
        ::BitBlt(target, 0, 0, width, height, image, 0, 0, SRCPAINT);
        ::SetBkColor(target, backBefore);
        ::SetTextColor(target, textBefore);
    }
}

LRESULT paintMessage(HWND window, UINT message, WPARAM wParam) noexcept {
    HDC dc = reinterpret_cast<HDC>(wParam);
    // A DC handed over in wParam belongs to the sender, so it is painted on but not released.
    if (dc != nullptr) {
        paintOver(window, dc);
        return 0;
    }
    // BeginPaint and EndPaint validate the update region; without them Windows would go on sending
    // WM_PAINT. EndPaint therefore runs even when no DC came back.
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        dc = ::BeginPaint(window, &paint);
        if (dc != nullptr) paintOver(window, dc);
        ::EndPaint(window, &paint);
        return 0;
    }
    if (const plwin::WindowDc windowDc(window,
                                       ::GetDCEx(window, nullptr, DCX_WINDOW | DCX_INTERSECTRGN));
        windowDc) {
        paintOver(window, windowDc.get());
    }
    return 0;
}

// The page brushes of the other tab controls the control overlaps, aligned to them; button face
// elsewhere. A class without a background brush gets the window colour.
void eraseTab(HWND window, HDC dc) noexcept {
    RECT client{};
    ::GetClientRect(window, &client);
    if (::GetClassLongPtrW(window, GCLP_HBRBACKGROUND) == 0) {
        fillSolidRect(dc, client, ::GetSysColor(COLOR_WINDOW));
        return;
    }
    // Laid down first, so that the parts no other tab control overlaps have a defined colour.
    fillSolidRect(dc, client, ::GetSysColor(COLOR_BTNFACE));
    DlgContext* context = contextOf(window);
    if (context == nullptr) return;
    TabRef tabs[kMaxTabRefs];
    const int count = tabsOf(*context, tabs);
    RECT own{};
    ::GetWindowRect(window, &own);
    // Where several tab controls overlap the same spot, the later one in the list is drawn on top.
    for (int i = 0; i < count; ++i) {
        // The control's own brush is skipped because it is a picture of this very control, not of
        // what lies behind it.
        if (tabs[i].tab == window || tabs[i].tab == nullptr || tabs[i].brush == nullptr) continue;
        RECT other{}, common{};
        ::GetWindowRect(tabs[i].tab, &other);
        if (!::IntersectRect(&common, &own, &other)) continue;
        ::OffsetRect(&common, -own.left, -own.top);
        // A pattern brush tiles from the brush origin, so the origin is moved to the other tab's
        // corner. With this control at 100,80 and the other at 90,60 the origin is -10,-20, and
        // pixel 0,0 here shows pixel 10,20 of the snapshot. The old origin is put back for the
        // DC's next user.
        POINT before{};
        ::SetBrushOrgEx(dc, other.left - own.left, other.top - own.top, &before);
        ::FillRect(dc, &common, tabs[i].brush);
        ::SetBrushOrgEx(dc, before.x, before.y, nullptr);
    }
}

void takeBackgroundSources(DlgContext& context) noexcept {
    TabRef tabs[kMaxTabRefs];
    const int count = tabsOf(context, tabs);
    for (uint32_t i = 0; i < context.fieldCount; ++i) {
        FieldEntry& entry = context.fields[i];
        // Owner-drawn buttons have no button object, and an object not yet attached has no window;
        // both are passed over.
        if (!entry.button || entry.button->m_hWnd == nullptr) continue;
        RECT button{};
        ::GetWindowRect(entry.button->m_hWnd, &button);
        // The first enclosing tab wins. tabsOf lists the dialog's own tabs before the parent's, so
        // an own tab is preferred.
        for (int t = 0; t < count; ++t) {
            RECT tab{};
            if (tabs[t].tab == nullptr || !::GetWindowRect(tabs[t].tab, &tab)) continue;
            if (strictlyInside(button, tab)) {
                entry.button->SetBackgroundSource(tabs[t].tab);
                break;
            }
        }
    }
}

} // namespace

// Takes over painting and erasing, which work as a pair: the erase puts down the background and
// the paint leaves it visible. Other messages go to the old procedure.
LRESULT CALLBACK tabFieldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
    case WM_NCPAINT:
        if (message == WM_NCPAINT && (::GetWindowLongW(window, GWL_STYLE) & WS_BORDER) == 0) {
            break; // nothing of the control lies outside its client area
        }
        // For WM_NCPAINT wParam is a region handle, not a DC, so 0 is passed to make paintMessage
        // get its own.
        return paintMessage(window, message, message == WM_NCPAINT ? 0 : wParam);
    case WM_ERASEBKGND:
        eraseTab(window, reinterpret_cast<HDC>(wParam));
        // Nonzero tells Windows that the background is done, so it is not erased again.
        return 1;
    default:
        break;
    }
    return callOld(window, message, wParam, lParam);
}

// Of the tabs that enclose the rectangle the smallest wins: with 400x300 around 200x100 the areas
// are 120000 and 20000, and the inner one is taken. Both members are null when none fits. The
// brush stays with its context, so the caller must not delete it.
PageBrushAt pageBrushUnder(DlgContext& context, const RECT& screenRect) noexcept {
    TabRef tabs[kMaxTabRefs];
    const int count = tabsOf(context, tabs);
    PageBrushAt best{nullptr, nullptr};
    LONG bestArea = 0;
    for (int i = 0; i < count; ++i) {
        RECT tab{};
        if (tabs[i].tab == nullptr || tabs[i].brush == nullptr ||
            !::GetWindowRect(tabs[i].tab, &tab) || !strictlyInside(screenRect, tab)) {
            continue;
        }
        if (best.brush == nullptr || areaOf(tab) < bestArea) {
            best = {tabs[i].brush, tabs[i].tab};
            bestArea = areaOf(tab);
        }
    }
    return best;
}

plwin::UniqueBrush makePageBrush(HWND tab) noexcept {
    // The whole window is measured, not its client area, so that the snapshot lines up with the
    // window corner used as brush origin.
    RECT outer{};
    if (tab == nullptr || !::GetWindowRect(tab, &outer)) return plwin::UniqueBrush();
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    if (width <= 0 || height <= 0) return plwin::UniqueBrush();
    const plwin::WindowDc screen(nullptr);
    if (!screen) return plwin::UniqueBrush();
    const UniqueMemoryDc memory(::CreateCompatibleDC(screen.get()));
    const plwin::UniqueBitmap bits(::CreateCompatibleBitmap(screen.get(), width, height));
    if (!memory || !bits) return plwin::UniqueBrush();
    {
        // The erase comes before the print, because a subclassed tab leaves its face pixels
        // unpainted and needs the background there first. The inner scope deselects the bitmap
        // before the brush is made from it.
        const SelectedObject selected(memory.get(), bits.get());
        ::SendMessageW(tab, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.get()), 8);
        ::SendMessageW(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.get()),
                       PRF_NONCLIENT | PRF_CLIENT);
    }
    // The brush keeps a copy of the bits.
    return plwin::UniqueBrush(::CreatePatternBrush(bits.get()));
}

void prepareTabBackgrounds(DlgContext& context) noexcept {
    const HWND dialog = dialogWindow(context);
    if (context.tabId == -1) {
        const int several = severalTabsOf(context);
        for (int i = 0; i < several; ++i) {
            // Existing snapshots are kept. They are made in id order, so while one tab erases
            // itself for its snapshot, the brushes of the earlier tabs are ready to show through.
            if (!context.pageBrushes[i]) {
                context.pageBrushes[i] =
                    makePageBrush(::GetDlgItem(dialog, kFirstTabControlId + i));
            }
        }
    } else if (!context.pageBrushes[0]) {
        // A dialog with one tab control takes the snapshot of that. An embedded page without a tab
        // of its own takes one of the parent's tab control it lies on.
        HWND source = context.tabId > 0 ? ::GetDlgItem(dialog, context.tabId) : nullptr;
        if (source == nullptr && (context.flags & Embedded) != 0 && context.parentTabId >= 2) {
            if (const DlgContext* parent = parentContext(context); parent != nullptr) {
                source = ::GetDlgItem(dialogWindow(*parent), context.parentTabId);
            }
        }
        if (source != nullptr) context.pageBrushes[0] = makePageBrush(source);
    }
    // Runs on each call, even when no brush was missing, so buttons attached since the last call
    // get their source too.
    takeBackgroundSources(context);
}
