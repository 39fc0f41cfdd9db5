// The demo's menu from text, two panels and drawing. The menu keeps the resource menu's command
// ids, so the program's commands and its tests work with either menu.
#include "demo_showcase.h"

#include "drawing.h"
#include "panel_bar.h"
#include "runtime_state.h"
#include "simple_app.h"
#include "menu_builder.h"
#include "text_output.h"

#include <cmath>
#include <cwchar>
#include <memory>

namespace {

constexpr wchar_t kMenuFile[] = L"demo_menu.txt";
constexpr wchar_t kMenuName[] = L"DemoMenu";
constexpr uint32_t kRedrawCommand = 102;
constexpr double kPi = 3.141592653589793;

// Command names of the text menu and the main frame's routing for everything else.
int32_t demoCommands(ScreenWindow* screen, uint32_t code, intptr_t value) {
    if (code == kCommandResolveName) {
        const auto* name = reinterpret_cast<const wchar_t*>(value);
        if (wcscmp(name, L"Redraw") == 0) return kRedrawCommand;
        if (wcscmp(name, L"Quit") == 0) return CloseCommandId;
        return 0;
    }
    if (code == kCommandMenuItemFlags) return 0;
    if (code == kCommandChosen + kRedrawCommand && CurrentView) {
        CurrentView->Invalidate();
        return 1;
    }
    return mainFrameCommandRouter(screen, code, value);
}

// A ruler of millimetre ticks along the top panel.
struct RulerPanel : CPanelBar {
    void paintContent(DrawSurface* s, const RECT&) override {
        SetPen(s, -1, kPenModeCopy, RGB(40, 40, 90), 0);
        SetPenStyle(s, PS_SOLID);
        for (int x = s->left + 4, i = 0; x < s->right; x += 8, ++i) {
            DrawLine(s, x, s->bottom + 2, x, s->bottom + (i % 5 == 0 ? 14 : 7));
        }
    }
};

// A column of circles of growing size down the left panel.
struct ToolPanel : CPanelBar {
    void paintContent(DrawSurface* s, const RECT&) override {
        SetWorldFromArea(s);
        SetPen(s, -1, kPenModeCopy, RGB(0, 110, 0), 0);
        const WorldMapping& m = s->world;
        double cx = (m.xMin + m.xMax) / 2.0;
        double y = m.yMax - 3.0;
        for (double r = 0.5; r < 3.5 && y > 3.0; r += 0.5, y -= 2.0 * r + 2.0) {
            DrawCircleArc(s, cx, y - r, r, 0, 0);
        }
    }
};

std::unique_ptr<RulerPanel> ruler;
std::unique_ptr<ToolPanel> tools;

struct Band {
    bool shown = false;
    int32_t x = 0, y = 0;
} band;

// Surface pixel of the rubber band's fixed end: the middle of the figure.
PixelPoint bandAnchor(const DrawSurface* s) {
    return worldToPixel(s->world, s->world.xMax * 0.7, s->world.yMax * 0.25);
}

void drawBand(DrawSurface* s) {
    PixelPoint a = bandAnchor(s);
    BeginOutput(s);
    SetPen(s, -1, kPenModeXor, RGB(255, 255, 0), 0);
    SetPenStyle(s, PS_SOLID);
    DrawLine(s, a.x, a.y, band.x, band.y);
    SetDrawMode(s, kPenModeCopy);
    EndOutput(s);
}

} // namespace

void startShowcase(ScreenWindow* view) {
    if (MainScreen) SetMenuFromText(MainScreen, kMenuFile, kMenuName, demoCommands, 0);
    if (!view) return;
    ruler = std::make_unique<RulerPanel>();
    tools = std::make_unique<ToolPanel>();
    if (!CreatePanel(ruler.get(), view, 0, 1, 22, kPanelTop | kPanelRaised)) ruler.reset();
    if (!CreatePanel(tools.get(), view, 0, 2, 64, kPanelLeft | kPanelSunken)) tools.reset();
}

void paintShowcase(DrawSurface* s) {
    if (!s || !s->state) return;
    band.shown = false; // the paint covered it
    SetWorldFromArea(s);
    const WorldMapping& m = s->world;
    // The figure sits in the lower part of the view, below the text.
    double w = m.xMax, h = m.yMax;
    double left = w * 0.45, bottom = h * 0.06, right = w * 0.95, top = h * 0.45;
    SetPenStyle(s, PS_SOLID);
    const struct {
        uint8_t halfWidth;
        int32_t style;
        COLORREF colour;
    } lines[] = {{0, PS_SOLID, RGB(255, 255, 255)}, {1, PS_SOLID, RGB(255, 200, 0)},
                 {2, PS_SOLID, RGB(255, 90, 90)},   {0, PS_DASH, RGB(120, 200, 255)},
                 {0, PS_DOT, RGB(120, 255, 120)},   {0, PS_DASHDOT, RGB(255, 120, 255)}};
    double y = top;
    for (const auto& l : lines) {
        SetPen(s, -1, kPenModeCopy, l.colour, l.halfWidth);
        SetPenStyle(s, l.style);
        double xy[] = {left, y, left + (right - left) * 0.45, y};
        drawWorldPolyline(s, xy, 2);
        y -= (top - bottom) / 8.0;
    }
    SetPenStyle(s, PS_SOLID);
    SetPen(s, -1, kPenModeCopy, RGB(0, 220, 220), 0);
    double cx = left + (right - left) * 0.72, cy = (top + bottom) / 2.0;
    for (double r = (top - bottom) * 0.1; r < (top - bottom) * 0.45; r *= 1.6) {
        DrawCircleArc(s, cx, cy, r, 0, 0);
    }
    SetPen(s, -1, kPenModeCopy, RGB(255, 160, 60), 1);
    DrawEllipseArc(s, cx, cy, (right - left) * 0.25, (top - bottom) * 0.2, kPi / 8, 0, 0);
    SetPen(s, -1, kPenModeCopy, RGB(255, 255, 255), 0);
    PixelPoint a = worldToPixel(m, left - 1.0, bottom - 1.0);
    PixelPoint b = worldToPixel(m, right + 1.0, top + 1.0);
    DrawFrame(s, PixelRect{a.x, a.y, b.x, b.y}, kPenModeCopy, 8, 15);
}

bool showcaseEvent(const Event* event, DrawSurface* s) {
    if (!event || event->type != kEventPointer || !s || !s->state) return false;
    if (band.shown) drawBand(s); // XOR again: the old band goes
    band.shown = false;
    if (event->code < 0) return true; // the pointer left the window
    band.x = event->code;
    band.y = s->state->yMax - event->y;
    drawBand(s);
    band.shown = true;
    return true;
}

void endShowcase() {
    ruler.reset();
    tools.reset();
}
