// The angle grid, the arc walk and the circle's pieces inside the world window.
#include "arc_geometry.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kQuarter = kAngleGrid / 4;
constexpr double kPi = 3.141592653589793;

const std::array<double, kQuarter + 1>& cosTable() noexcept {
    static const std::array<double, kQuarter + 1> kTable = [] {
        std::array<double, kQuarter + 1> t{};
        for (int k = 0; k <= kQuarter; ++k) t[static_cast<size_t>(k)] = std::cos(k * kPi / 240.0);
        t[kQuarter] = 0.0;
        return t;
    }();
    return kTable;
}

// Angle in (-pi, pi].
double normalise(double a) noexcept {
    a = std::fmod(a, kFullTurn);
    if (a <= -kPi) a += kFullTurn;
    if (a > kPi) a -= kFullTurn;
    return a;
}

// How far an arc turns from start to end in its drawing direction, in [0, 2 pi]: the end is taken
// as many whole turns back or forth as it takes to lie at most one turn beyond the start. Angles
// of any size cost the same: one remainder instead of a turn at a time.
double sweepOf(double start, double end, bool clockwise) noexcept {
    double d = clockwise ? start - end : end - start;
    // Only angles beyond 1e307 overflow here; their remainders are as good an answer as any.
    if (!std::isfinite(d))
        d = clockwise ? std::fmod(start, kFullTurn) - std::fmod(end, kFullTurn)
                      : std::fmod(end, kFullTurn) - std::fmod(start, kFullTurn);
    if (d < 0.0) {
        d = std::fmod(d, kFullTurn);
        if (d < 0.0) d += kFullTurn;
    } else if (d > kFullTurn) {
        d = std::fmod(d, kFullTurn);
        if (d == 0.0) d = kFullTurn;
    }
    return d;
}

} // namespace

int arcStep(double radiusPixels) noexcept {
    long r = std::lround(std::fabs(radiusPixels));
    if (r == 0) return 0;
    if (r <= 2) return 120;
    if (r <= 5) return 60;
    if (r <= 10) return 30;
    if (r <= 30) return 24;
    if (r <= 70) return 20;
    if (r <= 140) return 12;
    if (r <= 220) return 10;
    if (r <= 500) return 8;
    if (r <= 1000) return 6;
    if (r <= 2000) return 4;
    if (r <= 4000) return 2;
    return 1;
}

double gridCos(int k) noexcept {
    k %= kAngleGrid;
    if (k < 0) k += kAngleGrid;
    const auto& t = cosTable();
    if (k <= kQuarter) return t[static_cast<size_t>(k)];
    if (k <= 2 * kQuarter) return -t[static_cast<size_t>(2 * kQuarter - k)];
    if (k <= 3 * kQuarter) return -t[static_cast<size_t>(k - 2 * kQuarter)];
    return t[static_cast<size_t>(kAngleGrid - k)];
}

double gridSin(int k) noexcept {
    return gridCos(k - kQuarter);
}

namespace {

void emitPoint(const ArcShape& s, double c, double n, ArcPointSink sink, void* data) {
    double x = s.rx * c;
    double y = s.ry * n;
    if (s.rotation != 0.0) {
        double rc = std::cos(s.rotation), rs = std::sin(s.rotation);
        double xr = x * rc - y * rs;
        y = x * rs + y * rc;
        x = xr;
    }
    sink(s.cx + x, s.cy + y, data);
}

} // namespace

int walkArc(const ArcShape& shape, double start, double end, int step, bool full, ArcPointSink sink,
            void* data) noexcept {
    if (step == 0 || !std::isfinite(start) || !std::isfinite(end)) return 0;
    bool clockwise = step < 0;
    std::int64_t s = clockwise ? -std::int64_t{step} : step;
    double sweep = full ? kFullTurn : sweepOf(start, end, clockwise);
    // The grid repeats every turn and every step divides a turn: the walk starts within the first.
    start = std::fmod(start, kFullTurn);
    if (start < 0.0) start += kFullTurn;
    end = clockwise ? start - sweep : start + sweep;
    const double toGrid = kAngleGrid / kFullTurn;
    double g0 = start * toGrid;
    double g1 = end * toGrid;
    int count = 0;
    auto emitGrid = [&](std::int64_t k) {
        const auto g = static_cast<int>(k * s % kAngleGrid);
        emitPoint(shape, gridCos(g), gridSin(g), sink, data);
        ++count;
    };
    emitPoint(shape, std::cos(start), std::sin(start), sink, data);
    ++count;
    if (!clockwise) {
        for (auto k = static_cast<std::int64_t>(std::floor(g0 / s)) + 1; k * s < g1 - 1e-9; ++k)
            emitGrid(k);
    } else {
        for (auto k = static_cast<std::int64_t>(std::ceil(g0 / s)) - 1; k * s > g1 + 1e-9; --k)
            emitGrid(k);
    }
    emitPoint(shape, std::cos(end), std::sin(end), sink, data);
    return count + 1;
}

int circlePiecesInWindow(const WorldMapping& m, double cx, double cy, double radius, bool clockwise,
                         bool full, double start, double end, ArcPiece* pieces) noexcept {
    if (!std::isfinite(start) || !std::isfinite(end)) return 0;
    constexpr double kSlack = 0.001;
    double crossings[8];
    int n = 0;
    auto addCrossing = [&](double angle) {
        double x = cx + radius * std::cos(angle);
        double y = cy + radius * std::sin(angle);
        if (x >= m.xMin - kSlack && x <= m.xMax + kSlack && y >= m.yMin - kSlack &&
            y <= m.yMax + kSlack) {
            crossings[n++] = normalise(angle);
        }
    };
    for (double side : {m.xMin, m.xMax}) {
        double d = side - cx;
        if (std::fabs(d) < radius - kSlack) {
            double a = std::acos(d / radius);
            addCrossing(a);
            addCrossing(-a);
        }
    }
    for (double side : {m.yMin, m.yMax}) {
        double d = side - cy;
        if (std::fabs(d) < radius - kSlack) {
            double a = std::asin(d / radius);
            addCrossing(a);
            addCrossing(kPi - a);
        }
    }
    if (n == 0) {
        bool inside = insideWorldWindow(m, cx, cy) && cx + radius <= m.xMax + kSlack;
        return inside ? -1 : 0;
    }
    // Crossings in the drawing direction; each arc between neighbours is inside or outside as
    // a whole, which its middle point tells.
    for (int i = 1; i < n; ++i) {
        for (int j = i; j > 0 && crossings[j - 1] > crossings[j]; --j) {
            double t = crossings[j];
            crossings[j] = crossings[j - 1];
            crossings[j - 1] = t;
        }
    }
    double dir = clockwise ? -1.0 : 1.0;
    // The requested arc from within the crossings' turn, so that a piece shifted by at most two
    // turns meets it.
    double lo = normalise(start);
    double hi = lo + dir * sweepOf(start, end, clockwise);
    int count = 0;
    for (int i = 0; i < n && count < kMaxArcPieces; ++i) {
        double a = crossings[i];
        double b = i + 1 < n ? crossings[i + 1] : crossings[0] + kFullTurn;
        if (b - a < 1e-12) continue;
        double mid = (a + b) / 2.0;
        if (!insideWorldWindow(m, cx + radius * std::cos(mid), cy + radius * std::sin(mid))) {
            // Allow for the window's slack at tangents.
            continue;
        }
        double ps = clockwise ? b : a;
        double pe = clockwise ? a : b;
        if (full) {
            pieces[count++] = {ps, pe};
            continue;
        }
        // The part of the piece within [lo, hi] in the drawing direction: try the piece shifted
        // by whole turns so that it overlaps the requested arc.
        for (int turn = -2; turn <= 2 && count < kMaxArcPieces; ++turn) {
            double s0 = ps + turn * kFullTurn, e0 = pe + turn * kFullTurn;
            double from = dir > 0 ? std::fmax(s0, lo) : std::fmin(s0, lo);
            double to = dir > 0 ? std::fmin(e0, hi) : std::fmax(e0, hi);
            if ((to - from) * dir > 1e-9) pieces[count++] = {from, to};
        }
    }
    return count;
}

void ellipseHalfExtent(double rx, double ry, double rotation, double& hx, double& hy) noexcept {
    double c = std::cos(rotation), s = std::sin(rotation);
    hx = std::sqrt(rx * c * rx * c + ry * s * ry * s);
    hy = std::sqrt(rx * s * rx * s + ry * c * ry * c);
}

bool ellipseEnclosesWindow(const WorldMapping& m, const ArcShape& e) noexcept {
    double rx = std::fabs(e.rx), ry = std::fabs(e.ry);
    if (rx <= 1e-5 || ry <= 1e-5) return false;
    double hx, hy;
    ellipseHalfExtent(rx, ry, e.rotation, hx, hy);
    if (m.xMin < e.cx - hx || m.xMax > e.cx + hx || m.yMin < e.cy - hy || m.yMax > e.cy + hy) {
        return false;
    }
    double c = std::cos(e.rotation), s = std::sin(e.rotation);
    const double corners[4][2] = {
        {m.xMin, m.yMin}, {m.xMax, m.yMin}, {m.xMin, m.yMax}, {m.xMax, m.yMax}};
    for (const auto& p : corners) {
        double dx = p[0] - e.cx, dy = p[1] - e.cy;
        double u = dx * c + dy * s;
        double v = -dx * s + dy * c;
        if ((u * u) / (rx * rx) + (v * v) / (ry * ry) > 1.0) return false;
    }
    return true;
}
