// Writes the whole screen (the virtual desktop of the display) to a 24-bit BMP file, so that a run
// under a headless X server can be looked at afterwards. Usage: screenshot OUTPUT.bmp
#include "unique_handle.h"

#include <windows.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        fwprintf(stderr, L"usage: screenshot OUTPUT.bmp\n");
        return 2;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    const plwin::WindowDc screen(nullptr);
    const plwin::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const plwin::UniqueBitmap bitmap(
        CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    int result = 1;
    if (bitmap && bits) {
        {
            const plwin::SelectedObject selected(memory.get(), bitmap.get());
            BitBlt(memory.get(), 0, 0, width, height, screen.get(), 0, 0, SRCCOPY);
        }
        GdiFlush();
        const DWORD stride = ((width * 3 + 3) / 4) * 4;
        const DWORD imageSize = stride * height;
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
        file.bfSize = file.bfOffBits + imageSize;
        plwin::UniqueFile out(CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        if (out && WriteFile(out.get(), &file, sizeof file, &written, nullptr) &&
            WriteFile(out.get(), &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
            WriteFile(out.get(), bits, imageSize, &written, nullptr) && written == imageSize) {
            result = 0;
        }
    }
    return result;
}
