// Device contexts and GDI objects of the framework stand-in. Each wrapper owns what it acquired and
// gives it back in its destructor; Attach/Detach move a handle in or out without owning it.
#pragma once

#include <windows.h>

class CGdiObject {
  public:
    CGdiObject() noexcept = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject() { DeleteObject(); }

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const noexcept { return m_hObject; }
    BOOL Attach(HGDIOBJ object) noexcept;
    HGDIOBJ Detach() noexcept;
    // Deletes the owned object (stock objects are left alone by the system) and clears the handle.
    BOOL DeleteObject() noexcept;

  protected:
    // Takes a handle that this object made and must delete; FALSE when it is null.
    BOOL own(HGDIOBJ object) noexcept;

  private:
    bool owned_ = false;
};

class CPen : public CGdiObject {
  public:
    BOOL CreatePen(int style, int width, COLORREF colour) noexcept;
    operator HPEN() const noexcept { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
  public:
    CBrush() noexcept = default;
    explicit CBrush(COLORREF colour) noexcept { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour) noexcept;
    operator HBRUSH() const noexcept { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
  public:
    BOOL CreateFontIndirect(const LOGFONTW* font) noexcept;
    operator HFONT() const noexcept { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
  public:
    BOOL CreateCompatibleBitmap(HDC dc, int width, int height) noexcept;
    operator HBITMAP() const noexcept { return static_cast<HBITMAP>(m_hObject); }
};

// Fills a rectangle with one colour, brushless, on any device context (CDC::FillSolidRect's rule,
// for code that holds a plain HDC).
void fillSolidRect(HDC dc, const RECT& rect, COLORREF colour) noexcept;

// A device context that does not own its handle unless a derived class acquires it.
class CDC {
  public:
    CDC() noexcept = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    HDC m_hDC = nullptr;
    BOOL m_bPrinting = FALSE;

    operator HDC() const noexcept { return m_hDC; }
    BOOL Attach(HDC dc) noexcept;
    HDC Detach() noexcept;
    // A memory context compatible with the given one; deleted with this object.
    BOOL CreateCompatibleDC(CDC* reference) noexcept;
    BOOL DeleteDC() noexcept;
    BOOL IsPrinting() const noexcept { return m_bPrinting; }

    HGDIOBJ SelectObject(HGDIOBJ object) noexcept { return ::SelectObject(m_hDC, object); }
    HGDIOBJ SelectObject(CGdiObject* object) noexcept { return SelectObject(object->m_hObject); }
    COLORREF SetTextColor(COLORREF colour) noexcept { return ::SetTextColor(m_hDC, colour); }
    COLORREF SetBkColor(COLORREF colour) noexcept { return ::SetBkColor(m_hDC, colour); }
    COLORREF GetTextColor() const noexcept { return ::GetTextColor(m_hDC); }
    COLORREF GetBkColor() const noexcept { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) noexcept { return ::SetBkMode(m_hDC, mode); }
    int SetROP2(int mode) noexcept { return ::SetROP2(m_hDC, mode); }
    UINT SetTextAlign(UINT flags) noexcept { return ::SetTextAlign(m_hDC, flags); }
    int GetDeviceCaps(int index) const noexcept { return ::GetDeviceCaps(m_hDC, index); }
    int GetClipBox(RECT* rect) const noexcept { return ::GetClipBox(m_hDC, rect); }
    POINT MoveTo(int x, int y) noexcept;
    POINT GetCurrentPosition() const noexcept;
    BOOL LineTo(int x, int y) noexcept { return ::LineTo(m_hDC, x, y); }
    BOOL TextOutW(int x, int y, const wchar_t* text, int length) noexcept {
        return ::TextOutW(m_hDC, x, y, text, length);
    }
    BOOL ExtTextOutW(int x, int y, UINT options, const RECT* rect, const wchar_t* text,
                     UINT length) noexcept {
        return ::ExtTextOutW(m_hDC, x, y, options, rect, text, length, nullptr);
    }
    SIZE GetTextExtent(const wchar_t* text, int length) const noexcept;
    void FillSolidRect(const RECT& rect, COLORREF colour) noexcept;
    BOOL FillRect(const RECT& rect, HBRUSH brush) noexcept {
        return ::FillRect(m_hDC, &rect, brush);
    }
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop) noexcept {
        return ::PatBlt(m_hDC, x, y, width, height, rop);
    }
    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy,
                DWORD rop) noexcept {
        return ::BitBlt(m_hDC, x, y, width, height, source->m_hDC, sx, sy, rop);
    }

  private:
    bool ownsMemoryDc_ = false;
};

// The window's common (or private) device context, released in the destructor.
class CClientDC : public CDC {
  public:
    explicit CClientDC(HWND window) noexcept;
    ~CClientDC() override;

  private:
    HWND window_;
};

// BeginPaint/EndPaint bracket for WM_PAINT.
class CPaintDC : public CDC {
  public:
    explicit CPaintDC(HWND window) noexcept;
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

  private:
    HWND window_;
};
