// OpenGL 1.1 immediate-mode output of the drawing primitives: a surface switched to OpenGL draws
// its points, lines and arcs as vertices into a rendering context of its window instead of
// through GDI. GDI reads (GetPixel, screenshots of the window) do not see this output;
// glReadPixels and an X-level capture do.
#pragma once

#include "drawing.h"
#include "unique_handle.h"

// Rendering contexts, in the style of platform/win32's owners; here because only the drawing
// layer links OpenGL. A context still current on this thread is made not current first, as
// wglDeleteContext requires.
struct GlContextTraits {
    using pointer = HGLRC;
    static constexpr pointer invalid() noexcept { return nullptr; }
    static void close(pointer h) noexcept {
        if (wglGetCurrentContext() == h) wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(h);
    }
};
using UniqueGlContext = plwin::UniqueResource<GlContextTraits>;

// The rendering context of one window while a surface draws into it.
class OpenGlOutput {
  public:
    OpenGlOutput() noexcept = default;
    ~OpenGlOutput() = default;
    OpenGlOutput(const OpenGlOutput&) = delete;
    OpenGlOutput& operator=(const OpenGlOutput&) = delete;

    [[nodiscard]] bool open(HWND window) noexcept;
    void close() noexcept;
    [[nodiscard]] bool isOpen() const noexcept { return context_.valid(); }
    [[nodiscard]] HDC dc() const noexcept { return dc_.get(); }
    [[nodiscard]] HGLRC context() const noexcept { return context_.get(); }

  private:
    HWND window_ = nullptr;
    // The context goes before the DC it was made on: members end in reverse order.
    plwin::WindowDc dc_;
    UniqueGlContext context_;
};

// Switches the surface to OpenGL output into the window's context (opened when needed), with a
// pixel projection of the window's client area, and clears it to the colour. False when OpenGL
// cannot be had; the surface then stays on GDI.
[[nodiscard]] bool beginOpenGlOutput(DrawSurface* s, OpenGlOutput& output, HWND window,
                                     COLORREF clearColour) noexcept;
// Shows what was drawn (swaps the buffers) unless keepBack is set, and switches the surface back
// to GDI. The context stays open for the next frame.
void endOpenGlOutput(DrawSurface* s, OpenGlOutput& output, bool keepBack = false) noexcept;
// The drawn picture's pixel at client (x, y), y counted from the top as in GDI, from the back
// buffer before endOpenGlOutput shows it; CLR_INVALID when no context is current.
[[nodiscard]] COLORREF readOpenGlPixel(HWND window, int x, int y) noexcept;

// Used by the primitives on surfaces with kDrawOpenGl.
void openGlDrawPoint(DrawSurface* s, double x, double y) noexcept;
void openGlDrawArc(DrawSurface* s, const ArcShape& shape, double start, double end, int step,
                   bool full) noexcept;
void openGlDrawPolyline(DrawSurface* s, const double* xy, int count) noexcept;
