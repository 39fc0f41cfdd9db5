// The start-up benchmark's baseline: the least a Win32 program does to put one painted window on
// the screen. With "--painted NAME" it sets the named event once its first paint is done, and it
// keeps running until its window is closed, so it is started and ended like the demo.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

namespace {

HANDLE paintedEvent = nullptr;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // Black, like the demo's view, so both draw a comparable amount.
        FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
        if (paintedEvent) {
            SetEvent(paintedEvent);
            CloseHandle(paintedEvent);
            paintedEvent = nullptr;
        }
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    // The runtime has already split the command line; asking the shell to do it again would add a
    // library the baseline should not load.
    for (int i = 1; i + 1 < __argc; ++i) {
        if (wcscmp(__wargv[i], L"--painted") == 0)
            paintedEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, __wargv[i + 1]);
    }

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"MinimalWindow";
    if (!RegisterClassExW(&windowClass)) return 1;

    // Default position and size, as the demo gets them when it has no stored position.
    HWND window = CreateWindowExW(0, L"MinimalWindow", L"MinimalWindow", WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (paintedEvent) CloseHandle(paintedEvent);
    return static_cast<int>(message.wParam);
}
