// The second process of the library tests. "verify <library> <count>" reads every member through
// the file layer and checks it byte for byte (exit 0 when all match); "hold <library> <member>
// <ready event> <go event>" keeps a member open for writing until told to let go (at most 20 s);
// "change <library> <member> grow|delete" appends 2000 bytes to the member (moving it, when it is
// not at the end of the file) or deletes it, then writes "filler.txt", which takes the region the
// member left. "churn <library> <progress mapping> <pass event>" runs the rounds of
// library_test_content.h, publishing the rounds done in the named mapping; every 20 rounds it lets
// the reader finish a whole pass (two pass events, each awaited at most 20 s) before going on.
// Modes for tests that kill this process: "create <library>" makes a library of about 1.3 GB
// (killed long before it is done); "save <target> <temporary folder> <ready event>" holds a safe
// save of target open for 20 s once it has written to it; "scribble <library> <progress mapping>"
// grows, creates and deletes members for at most 20 s, publishing the rounds done.
#include "file_layer.h"
#include "library/library.h"
#include "library_test_content.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

int verify(const std::wstring& library, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string want = library_test::memberContent(i, library_test::recreated(i) ? 1 : 0);
        FileHandle h = nullptr;
        if (!fileOpen(h, (library + L"\\" + library_test::memberName(i)).c_str(), FO_READ))
            return 100 + i;
        std::string got(want.size() + 10, '\0');
        const int n = fileRead(h, got.data(), static_cast<int>(got.size()));
        fileClose(h);
        if (n < 0 || got.substr(0, static_cast<std::size_t>(n)) != want) return 1000 + i;
    }
    return 0;
}

int hold(const std::wstring& library, const std::wstring& member, const wchar_t* ready,
         const wchar_t* go) {
    HANDLE readyEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready);
    HANDLE goEvent = OpenEventW(SYNCHRONIZE, FALSE, go);
    if (!readyEvent || !goEvent) return 2;
    FileHandle h = nullptr;
    if (!fileOpen(h, (library + L"\\" + member).c_str(), FO_WRITE)) return 3;
    SetEvent(readyEvent);
    const DWORD waited = WaitForSingleObject(goEvent, 20000);
    fileClose(h);
    CloseHandle(readyEvent);
    CloseHandle(goEvent);
    return waited == WAIT_OBJECT_0 ? 0 : 4;
}

bool putMember(const std::wstring& path, unsigned flags, const std::string& text) {
    FileHandle h = nullptr;
    if (!fileOpen(h, path.c_str(), flags)) return false;
    const int n = fileWrite(h, text.data(), static_cast<int>(text.size()));
    return fileClose(h) && n == static_cast<int>(text.size());
}

int change(const std::wstring& library, const std::wstring& member, const std::wstring& how) {
    const std::wstring path = library + L"\\" + member;
    if (how == L"grow") {
        if (!putMember(path, FO_APPEND, std::string(2000, 'g'))) return 2;
    } else if (how == L"delete") {
        if (fileDelete(path.c_str()) != 0) return 3;
    } else {
        return 1;
    }
    return putMember(library + L"\\filler.txt", FO_WRITE, std::string(1024, 'F')) ? 0 : 4;
}

int churn(const std::wstring& library, const wchar_t* progressName, const wchar_t* passName) {
    using namespace library_test;
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, progressName);
    HANDLE pass = OpenEventW(SYNCHRONIZE, FALSE, passName);
    auto* progress =
        mapping ? static_cast<volatile LONG*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))
                : nullptr;
    int result = progress && pass ? 0 : 2;
    for (int r = 0; result == 0 && r < kChurnRounds; ++r) {
        const std::wstring place = library + L"\\";
        const int k = r % kChurnGrown;
        const std::string piece =
            churnGrownContent(k, r + 1).substr(churnGrownContent(k, r).size());
        if (!putMember(place + churnName('a', r), FO_WRITE, churnContent('a', r)))
            result = 3;
        else if (!putMember(place + churnName('g', k), FO_APPEND, piece))
            result = 4;
        else if (r < kChurnDeleted && fileDelete((place + churnName('d', r)).c_str()) != 0)
            result = 5;
        InterlockedExchange(progress, r + 1);
        // A pass that starts after the first event ends sees this round and no later one.
        for (int wait = 0; result == 0 && r % 20 == 0 && wait < 2; ++wait)
            if (WaitForSingleObject(pass, 20000) != WAIT_OBJECT_0) result = 6;
    }
    if (progress) UnmapViewOfFile(const_cast<LONG*>(progress));
    if (mapping) CloseHandle(mapping);
    if (pass) CloseHandle(pass);
    return result;
}

int create(const std::wstring& library) {
    // 301 blocks of 65,535 entries: about 1.3 GB of zeros, written in 256-byte pieces.
    return libCreate(library.c_str(), 36, 65535, 512, 301) == 0 ? 0 : 2;
}

int save(const std::wstring& target, const std::wstring& temporaryFolder, const wchar_t* ready) {
    HANDLE readyEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, ready);
    if (!readyEvent || !setTempDirectory(temporaryFolder.c_str())) return 2;
    FileHandle h = nullptr;
    if (!fileOpen(h, target.c_str(), FO_WRITE | FO_SAFE_SAVE | FO_UNBUFFERED)) return 3;
    const std::string text(1000, 's');
    if (fileWrite(h, text.data(), static_cast<int>(text.size())) != 1000) return 4;
    SetEvent(readyEvent);
    Sleep(20000); // killed long before
    fileClose(h, false);
    CloseHandle(readyEvent);
    return 0;
}

int scribble(const std::wstring& library, const wchar_t* progressName) {
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, progressName);
    auto* progress =
        mapping ? static_cast<volatile LONG*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0))
                : nullptr;
    if (!progress) return 2;
    const std::wstring place = library + L"\\";
    const std::string chunk(300, 'x');
    const ULONGLONG end = GetTickCount64() + 20000;
    for (int r = 0; GetTickCount64() < end; ++r) {
        // Unbuffered chunks: each one that passes the capacity grows the member, and since the
        // others lie behind it most growths move it.
        FileHandle h = nullptr;
        if (!fileOpen(h, (place + L"x" + std::to_wstring(r % 4) + L".bin").c_str(),
                      FO_APPEND | FO_UNBUFFERED))
            return 3;
        for (int i = 0; i < 12; ++i) (void)fileWrite(h, chunk.data(), 300);
        fileClose(h);
        if (!putMember(place + L"a" + std::to_wstring(r) + L".txt", FO_WRITE,
                       std::string(static_cast<std::size_t>(100 + r % 7 * 300), 'a')))
            return 4;
        if (r >= 2) (void)fileDelete((place + L"a" + std::to_wstring(r - 2) + L".txt").c_str());
        InterlockedExchange(progress, r + 1);
    }
    UnmapViewOfFile(const_cast<LONG*>(progress));
    CloseHandle(mapping);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wcscmp(argv[1], L"verify") == 0) return verify(argv[2], _wtoi(argv[3]));
    if (argc == 5 && std::wcscmp(argv[1], L"change") == 0) return change(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::wcscmp(argv[1], L"churn") == 0) return churn(argv[2], argv[3], argv[4]);
    if (argc == 3 && std::wcscmp(argv[1], L"create") == 0) return create(argv[2]);
    if (argc == 5 && std::wcscmp(argv[1], L"save") == 0) return save(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::wcscmp(argv[1], L"scribble") == 0) return scribble(argv[2], argv[3]);
    if (argc == 6 && std::wcscmp(argv[1], L"hold") == 0)
        return hold(argv[2], argv[3], argv[4], argv[5]);
    return 1;
}
