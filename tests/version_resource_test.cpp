// The version resources of the shipped binaries, read the way Windows reads them for a file's
// properties: the numbers and texts of the one project version, in an English and a German block
// that the translation table names, each with the copyright line.
#include "child_process.h"
#include "pl_version.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class VersionResource {
  public:
    explicit VersionResource(const std::wstring& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) return;
        data_.resize(size);
        if (!GetFileVersionInfoW(path.c_str(), 0, size, data_.data())) data_.clear();
    }
    [[nodiscard]] bool present() const { return !data_.empty(); }
    [[nodiscard]] const VS_FIXEDFILEINFO* fixed() const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), L"\\", &value, &length) ||
            length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }
    // A text of the string table of a language ("040904B0" English, "040704B0" German, Unicode).
    [[nodiscard]] std::wstring text(const wchar_t* block, const wchar_t* name) const {
        const std::wstring key = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(data_.data(), key.c_str(), &value, &length) || length == 0) return {};
        return static_cast<const wchar_t*>(value);
    }
    // The language and code page pairs of the translation table, as "LLLLCCCC" each.
    [[nodiscard]] std::vector<std::wstring> translations() const {
        void* value = nullptr;
        UINT length = 0;
        std::vector<std::wstring> result;
        if (!VerQueryValueW(data_.data(), L"\\VarFileInfo\\Translation", &value, &length))
            return result;
        const WORD* pairs = static_cast<const WORD*>(value);
        for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
            wchar_t code[9];
            std::swprintf(code, 9, L"%04X%04X", pairs[i], pairs[i + 1]);
            result.emplace_back(code);
        }
        return result;
    }

  private:
    std::vector<unsigned char> data_;
};

std::wstring widen(const char* text) {
    // Widens each char by value, which is correct for ASCII text such as a version number.
    return std::wstring(text, text + std::strlen(text));
}

TEST(VersionResource, EveryShippedBinaryCarriesTheProjectVersionInEnglishAndGerman) {
    struct Binary {
        const wchar_t* name;
        const char* label;
        DWORD fileType;
    };
    const std::wstring copyright = widen(PL_COPYRIGHT);
    for (const Binary& binary : {Binary{L"PL2DLL.dll", "PL2DLL.dll", VFT_DLL},
                                 Binary{L"PLUtil.exe", "PLUtil.exe", VFT_APP},
                                 Binary{L"PLServer.exe", "PLServer.exe", VFT_APP},
                                 Binary{L"plsrvctl.exe", "plsrvctl.exe", VFT_APP},
                                 Binary{L"tracecon.exe", "tracecon.exe", VFT_APP},
                                 Binary{L"plctl.exe", "plctl.exe", VFT_APP},
                                 Binary{L"plcheck.exe", "plcheck.exe", VFT_APP}}) {
        SCOPED_TRACE(binary.label);
        const VersionResource resource(pltest::siblingPath(binary.name));
        ASSERT_TRUE(resource.present());
        const VS_FIXEDFILEINFO* fixed = resource.fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS,
                  static_cast<DWORD>(PL_VERSION_MAJOR << 16 | PL_VERSION_MINOR));
        EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(PL_VERSION_PATCH << 16));
        EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
        EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
        EXPECT_EQ(fixed->dwFileType, binary.fileType);
        EXPECT_EQ(resource.translations(), (std::vector<std::wstring>{L"040904B0", L"040704B0"}));
        for (const wchar_t* block : {L"040904B0", L"040704B0"}) {
            SCOPED_TRACE(block);
            EXPECT_EQ(resource.text(block, L"FileVersion"), widen(PL_VERSION_TEXT));
            EXPECT_EQ(resource.text(block, L"ProductVersion"), widen(PL_VERSION_TEXT));
            EXPECT_EQ(resource.text(block, L"OriginalFilename"), binary.name);
            EXPECT_EQ(resource.text(block, L"CompanyName"), L"Torvane");
            EXPECT_EQ(resource.text(block, L"ProductName"), L"Pellorin2");
            EXPECT_EQ(resource.text(block, L"LegalCopyright"), copyright);
            EXPECT_FALSE(resource.text(block, L"FileDescription").empty());
        }
        EXPECT_NE(resource.text(L"040904B0", L"FileDescription"),
                  resource.text(L"040704B0", L"FileDescription"))
            << "each language has its own description";
    }
}

} // namespace
