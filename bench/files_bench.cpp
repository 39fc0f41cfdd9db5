// File subsystem benchmark: sequential transfers through a file slot against ReadFile/WriteFile in
// 64 KiB blocks, and UTF-8 text reading and conversion against MultiByteToWideChar. Prints each
// figure with the project's throughput, the baseline's and their ratio (higher is better).
#include "bench_stats.h"
#include "file_layer.h"
#include "text_files.h"
#include "utf_convert.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// That is 104,857,600 bytes, which each call size used in main (1, 100 and 65,536) divides without
// remainder, so the write loops end exactly at this size: 1,600 blocks of 64 KiB, or 1,048,576
// calls of 100 bytes. The rates divide by 1e6, so they count decimal megabytes, 104.9 for this
// file.
constexpr std::size_t kBigFile = 100u << 20;
constexpr std::size_t kTextSize = 20u << 20;
constexpr int kBlock = 64 << 10;

void row(const char* figure, double project, double baseline, const char* unit) {
    std::printf("%-46s %9.1f%s %9.1f%s %8.3f\n", figure, project, unit, baseline, unit,
                project / baseline);
}

// Baseline: Win32 in 64 KiB blocks; MB/s.
double win32Write(const std::wstring& path, const std::vector<char>& block) {
    // Opening and closing lie inside the timed span here and in the other file functions, so both
    // sides of a ratio carry the same kinds of cost.
    const auto t = std::chrono::steady_clock::now();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    for (std::size_t at = 0; at < kBigFile; at += kBlock)
        WriteFile(h, block.data(), kBlock, &done, nullptr);
    CloseHandle(h);
    return kBigFile / 1e6 / seconds(t);
}

double win32Read(const std::wstring& path, std::vector<char>& block) {
    const auto t = std::chrono::steady_clock::now();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with a count of zero, so the count has to be tested
    // as well as the result; without it the loop would not end.
    while (ReadFile(h, block.data(), kBlock, &got, nullptr) && got > 0) {
    }
    CloseHandle(h);
    return kBigFile / 1e6 / seconds(t);
}

double slotWrite(const std::wstring& path, const std::vector<char>& block, int chunk) {
    const auto t = std::chrono::steady_clock::now();
    FileHandle h = nullptr;
    // A rate of 0 marks a failed open. Since main keeps the largest rate, one such pass is
    // outvoted by a good one, and only a failure in every pass shows up as 0 in the row.
    if (!fileOpen(h, path.c_str(), FO_WRITE)) return 0;
    for (std::size_t at = 0; at < kBigFile; at += chunk)
        if (fileWrite(h, block.data() + at % kBlock, chunk) != chunk) break;
    fileClose(h);
    return kBigFile / 1e6 / seconds(t);
}

double slotRead(const std::wstring& path, std::vector<char>& block, int chunk) {
    const auto t = std::chrono::steady_clock::now();
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), FO_READ)) return 0;
    // Counts what the slot really delivered. The reads stop at the first result that is not
    // positive, so a transfer that ended early is told from a complete one by this sum alone.
    std::size_t total = 0;
    for (int got; (got = fileRead(h, block.data(), chunk)) > 0;) total += got;
    fileClose(h);
    if (total != kBigFile) std::fprintf(stderr, "bench: read %zu bytes\n", total);
    return kBigFile / 1e6 / seconds(t);
}

// 20 MB of UTF-8 lines: mostly ASCII, or mixed (Latin-1 letters, CJK, emoji).
std::string makeText(bool mixed) {
    const std::string ascii = "The quick brown fox jumps over the lazy dog 0123456789.\n";
    // The e after the sharp s is written as \x65 because a hex escape takes in every hex digit
    // that follows: a plain e there would become part of \x9F. The sequences cover two, three and
    // four bytes per character.
    const std::string other = "Gr\xC3\xBC\xC3\x9F\x65 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
                              "\xF0\x9F\x98\x80 \xC3\xA4\xC3\xB6\xC3\xBC caf\xC3\xA9 "
                              "\xE2\x82\xAC\xE2\x82\xAC \xD0\x9F\xD1\x80\xD0\xB8\n";
    std::string text;
    // The loop stops at the first size of at least kTextSize, and the longer line has 56 bytes, so
    // the text overshoots by at most 55 bytes and the spare 256 avoid a reallocation.
    text.reserve(kTextSize + 256);
    // Mixed text takes the non-ASCII line for every odd i, half of the lines; the mostly-ASCII
    // text takes it for i = 49, 99, 149 and so on, one line in 50.
    for (int i = 0; text.size() < kTextSize; ++i)
        text += (mixed && i % 2) || (!mixed && i % 50 == 49) ? other : ascii;
    return text;
}

double baselineConvert(const std::string& text, std::vector<wchar_t>& out) {
    const auto t = std::chrono::steady_clock::now();
    // With an explicit length the text needs no terminator and none is written. The result is the
    // number of units stored, and 0 means failure, for example when out is too small.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      out.data(), static_cast<int>(out.size()));
    if (n <= 0) std::fprintf(stderr, "bench: MultiByteToWideChar failed\n");
    return text.size() / 1e6 / seconds(t);
}

double projectConvert(const std::string& text, std::vector<char16_t>& out) {
    const auto t = std::chrono::steady_clock::now();
    // The converter takes the addresses of its source and target pointers, so it gets local
    // variables and the caller's text and buffer stay as they are.
    const auto* src = reinterpret_cast<const std::uint8_t*>(text.data());
    char16_t* dst = out.data();
    if (utf8ToUtf16(&src, src + text.size(), &dst, out.data() + out.size(), false) != kConversionOk)
        std::fprintf(stderr, "bench: utf8ToUtf16 failed\n");
    return text.size() / 1e6 / seconds(t);
}

// Baseline of reading a text file: the whole file with ReadFile, then MultiByteToWideChar.
double baselineTextFile(const std::wstring& path, std::size_t size, std::vector<wchar_t>& out) {
    const auto t = std::chrono::steady_clock::now();
    // The buffer is allocated and zero-filled after the clock has started, so the baseline pays
    // for its memory as a program loading a whole file would.
    std::string bytes(size, '\0');
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    DWORD got = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(size), &got, nullptr);
    CloseHandle(h);
    // Skips the three-byte mark that main writes in front of the text, so this function fits only
    // files that begin with it.
    MultiByteToWideChar(CP_UTF8, 0, bytes.data() + 3, static_cast<int>(got) - 3, out.data(),
                        static_cast<int>(out.size()));
    return size / 1e6 / seconds(t);
}

double textByChar(const std::wstring& path, std::size_t size) {
    const auto t = std::chrono::steady_clock::now();
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), FO_READ | FO_TEXT)) return 0;
    // Counts units only to notice an empty result; the rate uses the file's size in bytes, as the
    // baseline does, because one unit can stand for up to three bytes.
    std::size_t units = 0;
    while (readTextChar(h) >= 0) ++units;
    fileClose(h);
    if (units == 0) std::fprintf(stderr, "bench: no text read\n");
    return size / 1e6 / seconds(t);
}

double textByLine(const std::wstring& path, std::size_t size) {
    const auto t = std::chrono::steady_clock::now();
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), FO_READ | FO_TEXT)) return 0;
    // The generated lines are at most 56 bytes long, so none comes near the limit of 511 units.
    wchar_t line[512];
    while (readTextLine(h, line, 511)) {
    }
    fileClose(h);
    return size / 1e6 / seconds(t);
}

} // namespace

int main() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends the path with a backslash, so the names are appended directly.
    const std::wstring big = std::wstring(temp) + L"files_bench_big.bin";
    const std::wstring textPath = std::wstring(temp) + L"files_bench_text.txt";
    std::vector<char> block(kBlock);
    // The cast keeps the low byte: i = 9 gives 279, stored as 23. As 31 is odd, 256 neighbouring
    // bytes all differ before the pattern repeats.
    for (int i = 0; i < kBlock; ++i) block[i] = static_cast<char>(i * 31);

    std::printf("%-46s %11s %11s %8s\n", "figure", "project", "baseline", "ratio");
    // Best of four passes of each side, interleaved, so that one slow pass decides nothing.
    bool transferGoal = true;
    for (int chunk : {1, 100, kBlock}) {
        double w = 0, r = 0, baseWrite = 0, baseRead = 0;
        const int passes = chunk == 1 ? 1 : 4; // single-byte calls take long enough once
        for (int pass = 0; pass < passes; ++pass) {
            // Alternate which side writes first: the second writer meets the first one's dirty
            // pages still being written back.
            if (pass % 2 == 0) {
                baseWrite = std::max(baseWrite, win32Write(big, block));
                w = std::max(w, slotWrite(big, block, chunk));
            } else {
                w = std::max(w, slotWrite(big, block, chunk));
                baseWrite = std::max(baseWrite, win32Write(big, block));
            }
            // Reading comes after both writers, so the file exists and has its full size whichever
            // of them wrote last.
            baseRead = std::max(baseRead, win32Read(big, block));
            r = std::max(r, slotRead(big, block, chunk));
        }
        const std::string size = chunk == kBlock ? "64 KiB" : std::to_string(chunk) + " B";
        row(("write 100 MB, " + size + " calls vs WriteFile 64 KiB").c_str(), w, baseWrite, "MB/s");
        row(("read 100 MB, " + size + " calls vs ReadFile 64 KiB").c_str(), r, baseRead, "MB/s");
        // Only the 64 KiB calls are held to the goal, since the baseline uses that block size too;
        // the rows for 1 and 100 bytes just show the cost of small calls.
        if (chunk == kBlock) transferGoal = w >= 0.9 * baseWrite && r >= 0.9 * baseRead;
    }
    DeleteFileW(big.c_str());

    bool convertGoal = true;
    bool charGoal = true, lineGoal = true;
    for (bool mixed : {true, false}) {
        const std::string text = makeText(mixed);
        const char* kind = mixed ? "mixed" : "mostly-ASCII";
        // One unit per byte is always enough: sequences of one to three bytes become one UTF-16
        // unit, and those of four bytes become two.
        std::vector<wchar_t> wide(text.size() + 1);
        std::vector<char16_t> units(text.size() + 1);
        // Best of five, so that one slow pass of either side does not decide.
        double base = 0, project = 0;
        for (int i = 0; i < 5; ++i) {
            base = std::max(base, baselineConvert(text, wide));
            project = std::max(project, projectConvert(text, units));
        }
        row((std::string("utf8ToUtf16 20 MB ") + kind + " vs MultiByteToWideChar").c_str(), project,
            base, "MB/s");
        // The &= lets a miss in either text stand. With a baseline of 1,000 MB/s the mixed text
        // needs 1,000 and the mostly-ASCII text 1,300.
        convertGoal &= project >= (mixed ? 1.0 : 1.3) * base;

        // CREATE_ALWAYS empties the file left by the mixed round, so no old tail can follow the
        // second text. The handle shares nothing and must be closed before the readers below open
        // the path.
        HANDLE h =
            CreateFileW(textPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD done = 0;
        WriteFile(h, "\xEF\xBB\xBF", 3, &done, nullptr);
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        CloseHandle(h);
        // Text plus mark, the full file size: it sizes the baseline's buffer and is the byte count
        // behind all three rates.
        const std::size_t size = text.size() + 3;
        const double baseFile = baselineTextFile(textPath, size, wide);
        const double byChar = textByChar(textPath, size);
        const double byLine = textByLine(textPath, size);
        row((std::string("readTextChar 20 MB ") + kind + " vs ReadFile+MBtoWC").c_str(), byChar,
            baseFile, "MB/s");
        row((std::string("readTextLine 20 MB ") + kind + " vs ReadFile+MBtoWC").c_str(), byLine,
            baseFile, "MB/s");
        charGoal &= byChar >= 0.8 * baseFile;
        lineGoal &= byLine >= 1.0 * baseFile;
    }
    DeleteFileW(textPath.c_str());
    std::printf("goal: 64 KiB slot calls at least 0.9 x Win32: %s\n",
                transferGoal ? "met" : "MISSED");
    std::printf("goal: utf8ToUtf16 1.0 x (mixed) and 1.3 x (ASCII) MultiByteToWideChar: %s\n",
                convertGoal ? "met" : "MISSED");
    std::printf("goal: readTextLine 1.0 x ReadFile+MBtoWC (both files): %s\n",
                lineGoal ? "met" : "MISSED");
    std::printf("goal: readTextChar 0.8 x ReadFile+MBtoWC (both files): %s\n",
                charGoal ? "met" : "MISSED");
    // A missed goal is only printed; the exit code stays 0.
    return 0;
}
