// The text table with its German defaults and the rules for lines of the options file.
#include "ui_texts.h"

#include "resource.h"

#include <cwchar>

namespace {

constexpr UiText kDefaults[kUiTextCount] = {
    {L"1002", ID_REFRESH, L"&Aktualisieren"},
    {L"1005", ID_TOPMOST, L"&Immer im Vordergrund"},
    {L"1006", ID_SYSTEM_FONT, L"System&Font"},
    {L"1011", ID_ACCOUNT, L"&Passwort eintragen"},
    {L"1009", ID_START_SERVICE, L"Als &Dienst starten"},
    {L"1001", ID_STOP_SERVER, L"&Server beenden"},
    {L"9997", ID_QUIT, L"&Beenden"},
    {L"POP3", 1, L"&?"},
    {L"1007", ID_ABOUT, L"&Info"},
    {L"PWD0", -1, L"OK"},
    {L"PWD1", -1, L"Abbrechen"},
    {L"PWD2", -1, L"Benutzer (Mail)"},
    {L"PWD3", -1, L"Passwort"},
    {L"LIC1", -1, L"Fehler %d aufgetreten !"},
    {L"NSVR", -1, L"Der Server ist nicht aktiv."},
    {L"_OK_", -1, L"OK"},
    {L"CANC", -1, L"Abbrechen"},
    {L"CLOS", -1, L"Schlie\u00dfen"},
    {L"PWD4", -1, L"Das Konto konnte nicht gespeichert werden."},
    {L"STCO", -1, L"Verbunden"},
    {L"STNC", -1, L"Nicht verbunden"},
    {L"STRC", -1, L"Verbindung wird wiederhergestellt, Versuche: %d"},
    {L"STSP", -1, L"Server vom Benutzer beendet"},
    {L"STVR", -1, L"Server-Version %d"},
    {L"STRF", -1, L"Letzte Aktualisierung %s: Ergebnis %d"},
    {L"ABPU", -1, L"\u00dcberwacht und steuert den Pellorin-Server"},
    {L"STRE", -1, L"(%s)"},
    {L"STNS", -1, L"Dienst %s nicht eingerichtet"},
    {L"KREF", -1, L"F5"},
};

} // namespace

UiText UiTextTable[kUiTextCount] = {
    kDefaults[0],  kDefaults[1],  kDefaults[2],  kDefaults[3],  kDefaults[4],  kDefaults[5],
    kDefaults[6],  kDefaults[7],  kDefaults[8],  kDefaults[9],  kDefaults[10], kDefaults[11],
    kDefaults[12], kDefaults[13], kDefaults[14], kDefaults[15], kDefaults[16], kDefaults[17],
    kDefaults[18], kDefaults[19], kDefaults[20], kDefaults[21], kDefaults[22], kDefaults[23],
    kDefaults[24], kDefaults[25], kDefaults[26], kDefaults[27], kDefaults[28],
};

// The pointer leads into UiTextTable itself, so a later options line or reset changes the text
// behind it.
const wchar_t* uiText(const wchar_t* key) noexcept {
    for (const UiText& entry : UiTextTable) {
        if (std::wcscmp(entry.key, key) == 0) return entry.text;
    }
    return L"";
}

bool applyOptionsLine(UiText* table, int count, const wchar_t* line) noexcept {
    std::size_t length = std::wcslen(line);
    while (length > 0 && line[length - 1] == L' ') --length;
    // The length test comes first, so line[4] is read only when it exists. "PWD0:OK" followed by
    // two blanks is trimmed to length 7 and yields a text of 2 characters; "PWD0:" alone passes
    // too and empties the text.
    if (length <= 4 || line[4] != L':') return false;
    for (int i = 0; i < count; ++i) {
        UiText& entry = table[i];
        // Only four characters are compared, because in the line the key is followed by the colon
        // and not by a terminator.
        if (std::wcsncmp(entry.key, line, 4) != 0) continue;
        std::size_t n = length - 5;
        if (n > kTextChars - 1) n = kTextChars - 1;
        std::wmemcpy(entry.text, line + 5, n);
        entry.text[n] = L'\0';
        return true;
    }
    return false;
}

void resetUiTexts() noexcept {
    for (int i = 0; i < kUiTextCount; ++i) UiTextTable[i] = kDefaults[i];
}

void formatUiText(const wchar_t* text, long number, const wchar_t* insert, wchar_t* out,
                  std::size_t capacity) noexcept {
    if (capacity == 0) return;
    std::size_t at = 0;
    auto put = [&](wchar_t c) {
        // Keeps the last place free, so at never exceeds capacity - 1 and the terminator after the
        // loop always fits.
        if (at + 1 < capacity) out[at++] = c;
    };
    bool numberUsed = false, insertUsed = false;
    for (const wchar_t* p = text; *p; ++p) {
        // Tested before the other two, so "%%d" comes out as the plain characters "%d" and does
        // not use up the number.
        if (p[0] == L'%' && p[1] == L'%') {
            put(L'%');
            ++p;
        } else if (p[0] == L'%' && p[1] == L'd' && !numberUsed) {
            wchar_t digits[24];
            std::swprintf(digits, 24, L"%ld", number);
            for (const wchar_t* d = digits; *d; ++d) put(*d);
            numberUsed = true;
            ++p;
        } else if (p[0] == L'%' && p[1] == L's' && insert && !insertUsed) {
            // The insert is copied without being scanned, so a '%' inside it stays as it is.
            for (const wchar_t* i = insert; *i; ++i) put(*i);
            insertUsed = true;
            ++p;
        } else {
            // Also takes a second "%d" or "%s" and a "%s" without an insert, one character at a
            // time.
            put(*p);
        }
    }
    out[at] = L'\0';
}
