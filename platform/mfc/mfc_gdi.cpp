// Device-context and GDI-object wrappers: who owns which handle, and the few calls that need more
// than one system call.
#include "mfc_gdi.h"

BOOL CGdiObject::Attach(HGDIOBJ object) noexcept {
    if (object == nullptr) return FALSE;
    DeleteObject();
    m_hObject = object;
    owned_ = false;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() noexcept {
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    owned_ = false;
    return object;
}

BOOL CGdiObject::DeleteObject() noexcept {
    if (m_hObject == nullptr) return FALSE;
    // An attached handle belongs to whoever attached it; we only forget it.
    const BOOL deleted = owned_ ? ::DeleteObject(m_hObject) : TRUE;
    m_hObject = nullptr;
    owned_ = false;
    return deleted;
}

BOOL CGdiObject::own(HGDIOBJ object) noexcept {
    DeleteObject();
    m_hObject = object;
    owned_ = object != nullptr;
    return owned_;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) noexcept {
    return own(::CreatePen(style, width, colour));
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) noexcept {
    return own(::CreateSolidBrush(colour));
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* font) noexcept {
    return own(::CreateFontIndirectW(font));
}

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int width, int height) noexcept {
    return own(::CreateCompatibleBitmap(dc, width, height));
}

CDC::~CDC() {
    if (ownsMemoryDc_) DeleteDC();
}

BOOL CDC::Attach(HDC dc) noexcept {
    if (dc == nullptr) return FALSE;
    if (ownsMemoryDc_) DeleteDC();
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() noexcept {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    ownsMemoryDc_ = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* reference) noexcept {
    if (ownsMemoryDc_) DeleteDC();
    m_hDC = ::CreateCompatibleDC(reference != nullptr ? reference->m_hDC : nullptr);
    ownsMemoryDc_ = m_hDC != nullptr;
    return ownsMemoryDc_;
}

BOOL CDC::DeleteDC() noexcept {
    if (m_hDC == nullptr) return FALSE;
    // Only a memory context made here is ours to delete; others are released by their owners.
    const BOOL deleted = ownsMemoryDc_ ? ::DeleteDC(m_hDC) : TRUE;
    m_hDC = nullptr;
    ownsMemoryDc_ = false;
    return deleted;
}

POINT CDC::MoveTo(int x, int y) noexcept {
    POINT previous{};
    ::MoveToEx(m_hDC, x, y, &previous);
    return previous;
}

POINT CDC::GetCurrentPosition() const noexcept {
    POINT position{};
    ::GetCurrentPositionEx(m_hDC, &position);
    return position;
}

SIZE CDC::GetTextExtent(const wchar_t* text, int length) const noexcept {
    SIZE size{};
    ::GetTextExtentPoint32W(m_hDC, text, length, &size);
    return size;
}

void fillSolidRect(HDC dc, const RECT& rect, COLORREF colour) noexcept {
    // An opaque empty text fills with the background colour without making a brush; the caller's
    // background colour is put back so its text keeps looking the same.
    const COLORREF previous = ::SetBkColor(dc, colour);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    ::SetBkColor(dc, previous);
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour) noexcept {
    fillSolidRect(m_hDC, rect, colour);
}

CClientDC::CClientDC(HWND window) noexcept : window_(window) {
    m_hDC = ::GetDC(window);
}

CClientDC::~CClientDC() {
    if (m_hDC != nullptr) ::ReleaseDC(window_, m_hDC);
    m_hDC = nullptr;
}

CPaintDC::CPaintDC(HWND window) noexcept : window_(window) {
    m_hDC = ::BeginPaint(window, &m_ps);
}

CPaintDC::~CPaintDC() {
    if (m_hDC != nullptr) ::EndPaint(window_, &m_ps);
    m_hDC = nullptr;
}
