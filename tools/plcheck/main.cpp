// plcheck.exe: tells a support engineer what is wrong between this machine's applications and
// the server, and a server's makers whether their server keeps the contract the client library
// relies on. Built on Win32 and the wire layouts only, not on PL2DLL: it must see what the
// library hides (which namespace, how long a wait took, what the server wrote).
#include "check_report.h"
#include "command_line.h"
#include "connect_checks.h"
#include "contract_checks.h"
#include "language.h"
#include "machine_checks.h"
#include "report_format.h"
#include "texts.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// German where the library would choose the German error texts: no suffix, or a German one.
void chooseLanguage() {
    pl2::determineLanguage();
    const std::wstring suffix = pl2::languageSuffix();
    plcheck::setTextLanguage(suffix.empty() || suffix == L"_de" ? plcheck::TextLanguage::kGerman
                                                                : plcheck::TextLanguage::kEnglish);
}

bool writeOut(HANDLE stream, const std::string& text) {
    DWORD written = 0;
    return stream != nullptr && stream != INVALID_HANDLE_VALUE &&
           WriteFile(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    chooseLanguage();
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    plcheck::CheckOptions options;
    if (const char* reason = plcheck::parseCommandLine(arguments, options)) {
        writeOut(GetStdHandle(STD_ERROR_HANDLE),
                 std::string("plcheck: ") + reason + "\n" + plcheck::helpText());
        return static_cast<int>(plcheck::ExitCode::kCannotRun);
    }
    if (options.help) {
        return writeOut(GetStdHandle(STD_OUTPUT_HANDLE), plcheck::helpText())
                   ? static_cast<int>(plcheck::ExitCode::kNothingFailed)
                   : static_cast<int>(plcheck::ExitCode::kCannotRun);
    }

    plcheck::Report report;
    plcheck::MachineState state;
    plcheck::openCommonObjects(state);
    plcheck::checkService(report, state);
    plcheck::checkCommonObjects(report, state);
    plcheck::checkRequestMutex(report, state);
    plcheck::checkVersionRequest(report, state);
    plcheck::checkSettings(report);
    plcheck::checkAccount(report);
    plcheck::checkLanguage(report);
    if (options.connect) plcheck::checkConnection(report, state);
    if (options.contract) plcheck::checkContract(report, state, options);

    const std::string text =
        options.json ? plcheck::formatJson(report) : plcheck::formatText(report);
    if (!writeOut(GetStdHandle(STD_OUTPUT_HANDLE), text))
        return static_cast<int>(plcheck::ExitCode::kCannotRun);
    return static_cast<int>(report.exitCode());
}
