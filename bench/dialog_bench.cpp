// Dialog benchmark: a framework dialog with a dozen bound fields (texts, ranged integers with
// spins, fixed-point, angle, ratio, number), from RunModal to its first paint, against a plain
// DialogBoxParam of the same template whose procedure sets the same texts. Prints the medians.
#include "bench_stats.h"
#include "field_formats.h"
#include "zent_dlg.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr UINT kTemplate = 700;
constexpr int kRuns = 61;
constexpr double kGoal = 1.15;
constexpr int kFirstField = 1001, kFieldCount = 12;
// What the bound values show; the plain dialog sets these texts itself.
constexpr const wchar_t* kShown[kFieldCount] = {L"Probe", L"Bench", L"plain text", L"24",
                                                L"80",    L"2",     L"210.000",    L"297.000",
                                                L"1.500", L"45",    L"1:50",       L"12.5"};

using Clock = std::chrono::steady_clock;

// The end of a measured run. A posted message is taken before any WM_PAINT, so the close posted
// when the dialog's first WM_PAINT is taken arrives once that paint is done: its arrival is the
// end of the measurement, and it ends the dialog like a click on Cancel.
struct Probe {
    HWND dialog = nullptr;
    bool closing = false;
    Clock::time_point painted{};
} probe;

bool isDialogWindow(HWND window) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    return std::wstring(name) == L"#32770";
}

LRESULT CALLBACK watchMessages(int code, WPARAM removal, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE) {
        if (msg->message == WM_PAINT && probe.dialog == nullptr && isDialogWindow(msg->hwnd)) {
            probe.dialog = msg->hwnd;
            PostMessageW(msg->hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(msg->hwnd, IDCANCEL)));
        } else if (msg->message == WM_COMMAND && msg->hwnd == probe.dialog && !probe.closing) {
            probe.closing = true;
            probe.painted = Clock::now();
        }
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

struct BenchValues {
    wchar_t texts[3][32] = {L"Probe", L"Bench", L"plain text"};
    int16_t rows = 24, columns = 80, copies = 2;
    double width = 210, height = 297, depth = 1.5;
    double angle = 0.7853981633974483;
    double scale = -0.02;
    double margin = 12.5;
};

class BenchDlg : public CZentDlg {
  public:
    BenchDlg(BenchValues& values, bool spins) noexcept
        : CZentDlg(kTemplate), values_(values), spins_(spins) {}
    int32_t OnEvent(int32_t, DlgEvent& event) override {
        if (event.code != EV_INIT) return kEventDefault;
        for (int i = 0; i < 3; ++i)
            BindField(kFirstField + i, fieldFormat(kValueText, 31), 0, values_.texts[i]);
        // A range gives the field its spin control; without one the field is a plain number.
        BindField(1004, fieldFormat(kValueShort), spins_ ? fieldRange(1, 500) : 0, &values_.rows);
        BindField(1005, fieldFormat(kValueShort), spins_ ? fieldRange(1, 500) : 0,
                  &values_.columns);
        BindField(1006, fieldFormat(kValueShort), spins_ ? fieldRange(1, 99) : 0, &values_.copies);
        BindField(1007, fieldFormat(kValueFixed3), 0, &values_.width);
        BindField(1008, fieldFormat(kValueFixed3), 0, &values_.height);
        BindField(1009, fieldFormat(kValueFixed3), 0, &values_.depth);
        BindField(1010, fieldFormat(kValueAngle), 0, &values_.angle);
        BindField(1011, fieldFormat(kValueRatio), 0, &values_.scale);
        BindField(1012, fieldFormat(kValueDouble), 0, &values_.margin);
        return kEventDefault;
    }

  private:
    BenchValues& values_;
    bool spins_;
};

INT_PTR CALLBACK plainProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        for (int i = 0; i < kFieldCount; ++i) SetDlgItemTextW(dialog, kFirstField + i, kShown[i]);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The framework's dialog as a program binds it, the same with its three ranged fields bound
// without a range (no spin controls, which the plain dialog has none of), and the plain dialog.
enum class Kind { kFramework, kFrameworkWithoutSpins, kPlain };

// Milliseconds from the call to the first paint, or -1 when the dialog did not end as expected.
double measure(Kind kind) {
    probe = Probe{};
    BenchValues values;
    // Made before the clock starts, as a program holds its dialog object.
    BenchDlg dialog(values, kind == Kind::kFramework);
    const auto start = Clock::now();
    const INT_PTR result = kind != Kind::kPlain ? dialog.RunModal(0)
                                                : DialogBoxParamW(GetModuleHandleW(nullptr),
                                                                  MAKEINTRESOURCEW(kTemplate),
                                                                  nullptr, plainProcedure, 0);
    if (result != IDCANCEL || !probe.closing) return -1;
    return std::chrono::duration<double, std::milli>(probe.painted - start).count();
}

void row(const char* figure, double project, double baseline) {
    std::printf("%-46s %9.2f ms %9.2f ms %8.3f\n", figure, project, baseline, project / baseline);
}

} // namespace

int main() {
    const HHOOK hook =
        SetWindowsHookExW(WH_GETMESSAGE, watchMessages, nullptr, GetCurrentThreadId());
    if (hook == nullptr) {
        std::fprintf(stderr, "bench: cannot watch the messages (%lu)\n", GetLastError());
        return 1;
    }
    // The unmeasured first runs make the standard font and load the template and the classes.
    int failed = 0;
    for (Kind kind : {Kind::kFramework, Kind::kFrameworkWithoutSpins, Kind::kPlain})
        failed += measure(kind) < 0 ? 1 : 0;
    std::vector<double> project, withoutSpins, plain;
    for (int i = 0; i < kRuns && failed == 0; ++i) {
        // Rotate which goes first, so that none always follows another.
        const Kind order[3] = {Kind::kFramework, Kind::kFrameworkWithoutSpins, Kind::kPlain};
        for (int k = 0; k < 3; ++k) {
            const Kind kind = order[(i + k) % 3];
            const double ms = measure(kind);
            if (ms < 0) ++failed;
            (kind == Kind::kFramework ? project
             : kind == Kind::kPlain   ? plain
                                      : withoutSpins)
                .push_back(ms);
        }
    }
    UnhookWindowsHookEx(hook);
    if (failed != 0) {
        std::fprintf(stderr, "bench: a dialog did not paint and close as expected\n");
        return 1;
    }
    const double projectMedian = median(project), plainMedian = median(plain);
    std::printf("%-46s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    const std::string runs = std::to_string(kRuns);
    row(("dialog open to first paint, median of " + runs).c_str(), projectMedian, plainMedian);
    row(("dialog open to first paint, best of " + runs).c_str(),
        *std::min_element(project.begin(), project.end()),
        *std::min_element(plain.begin(), plain.end()));
    // Where the rest goes: the same dialog without the spin controls the plain one lacks.
    row("  the same, ranged fields without spins, median", median(withoutSpins), plainMedian);
    std::printf("goal: the dialog within %.2fx of the plain one: %s\n", kGoal,
                projectMedian <= kGoal * plainMedian ? "met" : "NOT met");
    return 0;
}
