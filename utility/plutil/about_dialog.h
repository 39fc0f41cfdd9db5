// The about box: the program's name and version, what it is for, and the versions of the client
// library and the server with the dates of their files.
#pragma once

#include "resource.h"
#include "zent_dlg.h"

#include <cstddef>
#include <cstdint>

inline constexpr UINT kAboutTemplate = IDD_ABOUT;
inline constexpr int32_t kAboutName = IDC_ABOUT_NAME, kAboutPurpose = IDC_ABOUT_PURPOSE,
                         kAboutVersions = IDC_ABOUT_VERSIONS;

class CAboutDlg : public CZentDlg {
  public:
    CAboutDlg() noexcept;
    int32_t OnEvent(int32_t controlId, DlgEvent& event) override;
};

// "/yy,mm,dd" of the last write (UTC) of the first file the platform finds for path; empty when
// none is found.
void fileDateText(const wchar_t* path, wchar_t* out, std::size_t capacity) noexcept;
