// Library files against plain files: writing and then opening and reading every one of 10,000
// small members, once in library files (default parameters, and 127 buckets) and once as files in
// a folder, all through the file layer. The default library is written twice, once with a flush
// after every member's close (the layer's default) and once with one flush when the library is
// released at the end. Prints figure, project, baseline and ratio, then the goals for the default
// library: reading within 3 x and writing within 1.5 x of the folder, for both ways of flushing.
#include "file_layer.h"
#include "library/library.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kMembers = 10000;
constexpr double kReadGoal = 3.0;
constexpr double kWriteGoal = 1.5;

double nowMs() {
    static const double kTicksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e3;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / kTicksPerMs;
}

std::string content(int i) {
    return std::string(static_cast<std::size_t>(60 + i % 200), 'a' + i % 26);
}

std::wstring nameOf(const std::wstring& place, int i) {
    return place + L"\\f" + std::to_wstring(i) + L".txt";
}

// Milliseconds to write every member into place (a library path or a folder); -1 on failure.
double writeAll(const std::wstring& place) {
    const double start = nowMs();
    for (int i = 0; i < kMembers; ++i) {
        const std::string text = content(i);
        FileHandle h = nullptr;
        if (!fileOpen(h, nameOf(place, i).c_str(), FO_WRITE)) return -1;
        const int n = fileWrite(h, text.data(), static_cast<int>(text.size()));
        if (!fileClose(h) || n != static_cast<int>(text.size())) return -1;
    }
    libReleaseAll(); // ends the writing session: the library's flush counts
    return nowMs() - start;
}

// Best of three passes that open, read and check every member; -1 on failure.
double readAll(const std::wstring& place) {
    double best = 1e30;
    char buffer[512];
    for (int pass = 0; pass < 3; ++pass) {
        const double start = nowMs();
        for (int i = 0; i < kMembers; ++i) {
            FileHandle h = nullptr;
            if (!fileOpen(h, nameOf(place, i).c_str(), FO_READ)) return -1;
            const int n = fileRead(h, buffer, sizeof buffer);
            fileClose(h);
            if (n != static_cast<int>(content(i).size())) return -1;
        }
        best = std::min(best, nowMs() - start);
    }
    return best;
}

void removeTree(const std::wstring& dir) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(dir + L"\\" + name);
            else
                DeleteFileW((dir + L"\\" + name).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

void row(const char* figure, double project, double baseline) {
    std::printf("%-44s %10.1fms %10.1fms %8.3f\n", figure, project, baseline, project / baseline);
}

} // namespace

int main() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root =
        std::wstring(temp) + L"libbench-" + std::to_wstring(GetCurrentProcessId());
    removeTree(root);
    CreateDirectoryW(root.c_str(), nullptr);
    const std::wstring folder = root + L"\\plain", lib = root + L"\\default.trl",
                       wide = root + L"\\wide.trl", atRelease = root + L"\\at-release.trl";
    CreateDirectoryW(folder.c_str(), nullptr);
    if (libCreate(wide.c_str(), 36, 32, 512, 127) != 0) return 1;

    const double writeFolder = writeAll(folder), writeLib = writeAll(lib),
                 writeWide = writeAll(wide);
    const int mode = setLibraryFlushMode(kLibFlushWhenReleased);
    const double writeAtRelease = writeAll(atRelease);
    setLibraryFlushMode(mode);
    const double readFolder = readAll(folder), readLib = readAll(lib), readWide = readAll(wide);
    libReleaseAll();
    removeTree(root);
    if (writeFolder < 0 || writeLib < 0 || writeWide < 0 || writeAtRelease < 0 || readFolder < 0 ||
        readLib < 0 || readWide < 0) {
        std::fprintf(stderr, "bench: writing or reading the members failed\n");
        return 1;
    }
    std::printf("%-44s %12s %12s %8s\n", "figure", "project", "baseline", "ratio");
    row("write 10000 members: library vs folder", writeLib, writeFolder);
    row("write 10000, flush at release: library vs folder", writeAtRelease, writeFolder);
    row("read 10000 members: library vs folder", readLib, readFolder);
    row("write 10000: 127-bucket library vs folder", writeWide, writeFolder);
    row("read 10000: 127-bucket library vs folder", readWide, readFolder);
    std::printf("goal: default library reads within %.1f x the folder: %s\n", kReadGoal,
                readLib <= kReadGoal * readFolder ? "met" : "MISSED");
    std::printf("goal: default library writes within %.1f x the folder: %s\n", kWriteGoal,
                writeLib <= kWriteGoal * writeFolder ? "met" : "MISSED");
    std::printf("goal: ... also with one flush at release: %s\n",
                writeAtRelease <= kWriteGoal * writeFolder ? "met" : "MISSED");
    return 0;
}
