// Owner-drawn controls of a framework dialog: WM_DRAWITEM through the dialog's event handler with
// edges and frames, and the bitmap faces of owner-drawn bitmap buttons (light grey of 16- and
// 256-colour bitmaps shows the background they lie on).
#include "colour_table.h"
#include "dlg_fields.h"
#include "dlg_runtime_hooks.h"
#include "zent_dlg.h"

namespace {

// Index of the button face colour in the framework's colour table, where the system colours start
// at kSystemColourFirst; GetColour takes it in DrawBitmapFace.
constexpr int kButtonFaceIndex = kSystemColourFirst + COLOR_BTNFACE;

using plwin::SelectedObject;
using plwin::UniqueMemoryDc;

// A failed GetObjectW counts as not monochrome, so a bad handle never turns the drawing into a
// mask.
bool isMonochrome(HBITMAP bitmap) noexcept {
    BITMAP info{};
    return ::GetObjectW(bitmap, sizeof info, &info) != 0 && info.bmBitsPixel == 1 &&
           info.bmPlanes == 1;
}

// The key colour of a 16- or 256-colour bitmap's colour table becomes the replacement colour.
void replaceKeyColour(const DlgContext& context, HBITMAP bitmap, COLORREF replacement) noexcept {
    // Only 4- and 8-bit bitmaps pass: deeper ones carry no colour table, and 1-bit ones are left
    // to the mask drawing.
    DIBSECTION section{};
    if (::GetObjectW(bitmap, sizeof section, &section) == 0) return;
    const BITMAP& info = section.dsBm;
    if (info.bmBitsPixel != 4 && info.bmBitsPixel != 8) return;
    const UniqueMemoryDc memory(::CreateCompatibleDC(nullptr));
    if (!memory) return;
    const SelectedObject selected(memory.get(), bitmap);
    RGBQUAD colours[256];
    const UINT count = ::GetDIBColorTable(memory.get(), 0, 256, colours);
    const COLORREF key = context.keyColour;
    for (UINT i = 0; i < count; ++i) {
        if (RGB(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue) == key) {
            // RGBQUAD stores blue first, COLORREF red first, hence the swapped order: RGB(240,
            // 230, 220) becomes {220, 230, 240, 0}. Each entry that equals the key exactly is
            // replaced; near shades stay.
            colours[i] =
                RGBQUAD{GetBValue(replacement), GetGValue(replacement), GetRValue(replacement), 0};
        }
    }
    if (count != 0) ::SetDIBColorTable(memory.get(), 0, count, colours);
}

HBITMAP loadBitmap(int32_t id) noexcept {
    // LR_CREATEDIBSECTION keeps the resource's own colour depth and gives the DIB section that
    // Get- and SetDIBColorTable need. Null when the resource cannot be loaded.
    return static_cast<HBITMAP>(::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                                             IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The edge of Edge entries, then the frame when one is set.
void drawEdgeAndFrame(const FieldEntry& entry, HDC dc, RECT rect, UINT state) noexcept {
    if (entry.has(FieldOption::Edge)) {
        RECT edge = rect;
        ::DrawEdge(dc, &edge, (state & ODS_SELECTED) != 0 ? EDGE_SUNKEN : EDGE_RAISED,
                   BF_RECT | BF_SOFT);
    }
    if (entry.frameColour == -1 || entry.frameWidth == 0) return;
    ::InflateRect(&rect, -1, -1);
    const plwin::UniquePen pen(
        ::CreatePen(PS_SOLID, entry.frameWidth, static_cast<COLORREF>(entry.frameColour)));
    if (!pen) return;
    const SelectedObject penSelected(dc, pen.get());
    const SelectedObject brushSelected(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void setColours(const FieldEntry& entry, HDC dc) noexcept {
    ::SetTextColor(dc, ResolveColour(entry.textColour));
    ::SetBkColor(dc, ResolveColour(entry.backColour));
    if (entry.backColour == kTransparentColourCode) ::SetBkMode(dc, TRANSPARENT);
}

} // namespace

void drawBitmapFace(DlgContext& context, int32_t id, HDC dc, const RECT& rect) noexcept {
    const FieldEntry* entry = context.find(id);
    if (entry == nullptr) return;
    BitmapState& state = context.bitmap;
    state = BitmapState{};
    state.id = context.bitmapId;
    state.x = static_cast<uint16_t>(entry->bmpX);
    state.y = static_cast<uint16_t>(entry->bmpY);
    state.width = static_cast<uint16_t>(entry->bmpW);
    state.height = static_cast<uint16_t>(entry->bmpH);
    sendSimpleEvent(context, id, EV_BITMAP);

    HBITMAP bitmap = state.handle;
    plwin::UniqueBitmap forThisDrawing;
    if (bitmap == nullptr) {
        const COLORREF replacement =
            context.hasBackBrush() ? context.backColour : GetColour(kButtonFaceIndex);
        if (state.id == context.bitmapId) {
            if (!context.cachedBitmap) {
                context.cachedBitmap.reset(loadBitmap(state.id));
                if (context.cachedBitmap) {
                    replaceKeyColour(context, context.cachedBitmap.get(), replacement);
                }
            }
            bitmap = context.cachedBitmap.get();
        } else {
            forThisDrawing.reset(loadBitmap(state.id));
            if (forThisDrawing) replaceKeyColour(context, forThisDrawing.get(), replacement);
            bitmap = forThisDrawing.get();
        }
        // A loaded 1-bit bitmap is a mask on every paint; the default one is loaded only once.
        state.monochrome = bitmap != nullptr && isMonochrome(bitmap);
    }

    setColours(*entry, dc);
    const bool transparent = entry->backColour == kTransparentColourCode;
    if (!transparent) {
        const COLORREF before = ::SetBkColor(dc, ResolveColour(entry->backColour));
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
        ::SetBkColor(dc, before);
    }
    if (bitmap == nullptr) return; // the face stays filled, without an image

    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    const int width = state.width != 0 ? state.width : info.bmWidth;
    const int height = state.height != 0 ? state.height : info.bmHeight;
    const UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) return;
    const SelectedObject selected(memory.get(), bitmap);
    const bool oneBit = info.bmBitsPixel == 1;
    const DWORD operation = state.monochrome || (oneBit && transparent) ? SRCAND : SRCCOPY;
    ::BitBlt(dc, (rect.left + rect.right - width) / 2, (rect.top + rect.bottom - height) / 2, width,
             height, memory.get(), state.x, state.y, operation);
}

void CZentDlg::OnDrawItem(int id, DRAWITEMSTRUCT* item) {
    FieldEntry* entry = item != nullptr ? context_.find(id) : nullptr;
    if (entry == nullptr) {
        CDialogEx::OnDrawItem(id, item);
        return;
    }
    // Push buttons the class library draws: their CMFCButtonEx gets the item.
    if (entry->controlClass == kClassButton && !entry->has(FieldOption::OwnerDraw) &&
        (entry->aux & kAuxNotPushButton) == 0) {
        CDialogEx::OnDrawItem(id, item);
        return;
    }
    RECT rect = item->rcItem;
    if (entry->has(FieldOption::Edge)) ::InflateRect(&rect, -1, -1);
    const EventSurface surface(item->hwndItem, item->hDC, item->rcItem);
    DlgEvent event{};
    event.code = EV_DRAWITEM;
    event.surface = surface.surface();
    event.value = static_cast<int32_t>(item->itemID);
    event.data = item->itemState;
    const bool entire = item->itemAction == ODA_DRAWENTIRE ||
                        (item->itemAction == ODA_FOCUS && entry->has(FieldOption::ListLike));
    if (entire) {
        if (entry->has(FieldOption::BitmapFace)) {
            drawBitmapFace(context_, id, item->hDC, rect);
        } else {
            setColours(*entry, item->hDC);
        }
        DeliverEvent(context_, id, event);
        drawEdgeAndFrame(*entry, item->hDC, rect, item->itemState);
    } else if (item->itemAction == ODA_SELECT) {
        if (entry->controlClass == kClassListBox) DeliverEvent(context_, id, event);
        if ((item->itemState & ODS_FOCUS) != 0) {
            drawEdgeAndFrame(*entry, item->hDC, rect, item->itemState);
        }
    }
    if ((event.mfcDefault & 0xFF) != 0) CDialogEx::OnDrawItem(id, item);
}
