// The tokenizer and grammar of menu definitions in text. Every error ends the build at once; what
// was made of the menu so far is destroyed on the way out, so a failed build leaves nothing.
#include "menu_grammar.h"

#include <cwchar>

namespace {

constexpr wchar_t kSeparators[] = L"\t\n ,:";
// Nested popups in a definition from outside are bounded, so a hostile file cannot exhaust the
// stack; real menus are a few levels deep.
constexpr int kMaxPopupDepth = 32;

struct Keyword {
    const wchar_t* text;
    int kind;
};
constexpr Keyword kKeywords[] = {
    {L"MENU", kMenuTokenMenu},
    {L"POPUP", kMenuTokenPopup},
    {L"STRING", kMenuTokenString},
    {L"BEGIN", kMenuTokenBegin},
    {L"END", kMenuTokenEnd},
    {L"MENUITEM", kMenuTokenMenuItem},
    {L"SEPARATOR", kMenuTokenSeparator},
    {L"NUMBER", kMenuTokenNumber},
    {L"{", kMenuTokenBegin},
    {L"}", kMenuTokenEnd},
};

bool isSeparator(wchar_t c) noexcept {
    return c != L'\0' && wcschr(kSeparators, c) != nullptr;
}

int digitValue(wchar_t c) noexcept {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return 99;
}

// An unsigned number with the usual prefixes (0x hexadecimal, a leading 0 octal, else decimal),
// read up to the first character that is no digit of its base; too large saturates.
uint32_t parseNumber(const wchar_t* text) noexcept {
    unsigned base = 10;
    if (text[0] == L'0' && (text[1] == L'x' || text[1] == L'X') && digitValue(text[2]) < 16) {
        base = 16;
        text += 2;
    } else if (text[0] == L'0') {
        base = 8;
    }
    uint64_t value = 0;
    for (; *text; ++text) {
        unsigned d = static_cast<unsigned>(digitValue(*text));
        if (d >= base) break;
        value = value * base + d;
        if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

void copyToken(wchar_t* target, const wchar_t* from, size_t length) noexcept {
    if (length > static_cast<size_t>(kMenuTokenChars)) length = kMenuTokenChars;
    wmemcpy(target, from, length);
    target[length] = L'\0';
}

class Parser {
  public:
    Parser(const MenuBuildOps& ops, uint32_t extraFlags) noexcept : ops_(ops), extra_(extraFlags) {}

    MenuBuildResult next() noexcept {
        for (;;) {
            while (isSeparator(line_[position_])) ++position_;
            if (line_[position_] != L'\0') break;
            if (!ops_.readLine(ops_.context, line_, kMenuLineChars)) return kMenuBuildEndOfFile;
            line_[kMenuLineChars] = L'\0';
            position_ = 0;
        }
        const wchar_t* start = line_ + position_;
        if (*start == L'"') {
            const wchar_t* close = wcschr(start + 1, L'"');
            if (!close) return kMenuBuildOpenQuote;
            copyToken(token_.text, start + 1, static_cast<size_t>(close - start - 1));
            token_.kind = kMenuTokenString;
            position_ = static_cast<int>(close + 1 - line_);
            return kMenuBuildOk;
        }
        const wchar_t* end = start;
        while (*end && !isSeparator(*end)) ++end;
        copyToken(token_.text, start, static_cast<size_t>(end - start));
        position_ = static_cast<int>(end - line_);
        token_.number = 0;
        if (*start >= L'0' && *start <= L'9') {
            token_.kind = kMenuTokenNumber;
            token_.number = parseNumber(token_.text);
            return kMenuBuildOk;
        }
        token_.kind = kMenuTokenWord;
        for (const Keyword& k : kKeywords) {
            if (wcscmp(token_.text, k.text) == 0) token_.kind = k.kind;
        }
        return kMenuBuildOk;
    }

    MenuBuildResult findMenu(const wchar_t* name) noexcept {
        MenuBuildResult r = next();
        while (r == kMenuBuildOk) {
            if (token_.kind == kMenuTokenWord && wcscmp(token_.text, name) == 0) {
                if ((r = next()) != kMenuBuildOk) return r;
                if (token_.kind == kMenuTokenMenu) return next();
                continue; // the token after the name may itself be the name
            }
            r = next();
        }
        return r;
    }

    // After MENUITEM: one item (or separator) into menu; leaves the token after it current.
    MenuBuildResult item(void* menu) noexcept {
        MenuBuildResult r = next();
        if (r != kMenuBuildOk) return r;
        if (token_.kind == kMenuTokenSeparator) {
            if (!ops_.appendSeparator(ops_.context, menu, extra_)) return kMenuBuildNoMemory;
            return next();
        }
        if (token_.kind != kMenuTokenString) return kMenuBuildUnexpected;
        wchar_t caption[kMenuTokenChars + 1];
        wcscpy(caption, token_.text);
        if ((r = next()) != kMenuBuildOk) return r;
        uint32_t id = 0;
        if (token_.kind == kMenuTokenNumber) {
            id = token_.number;
        } else if (token_.kind == kMenuTokenString) {
            id = ops_.resolveName ? ops_.resolveName(ops_.context, token_.text) : 0;
        } else {
            return kMenuBuildUnexpected;
        }
        if (id == 0) {
            // An unknown command: the item and its help text are left out.
            if ((r = next()) != kMenuBuildOk) return r;
            return token_.kind == kMenuTokenString ? next() : kMenuBuildOk;
        }
        expandTabHints(caption);
        if (!ops_.appendItem(ops_.context, menu, caption, id, extra_)) return kMenuBuildNoMemory;
        if ((r = next()) != kMenuBuildOk) return r;
        if (token_.kind != kMenuTokenString) return kMenuBuildOk;
        if (ops_.storeHelp) ops_.storeHelp(ops_.context, id, token_.text);
        return next();
    }

    // After POPUP: the popup's caption and block into parent; an empty popup is dropped.
    MenuBuildResult popup(void* parent, int depth) noexcept {
        if (depth > kMaxPopupDepth) return kMenuBuildUnexpected;
        if (token_.kind != kMenuTokenString) return kMenuBuildUnexpected;
        wchar_t caption[kMenuTokenChars + 1];
        wcscpy(caption, token_.text);
        MenuBuildResult r = next();
        if (r != kMenuBuildOk) return r;
        if (token_.kind != kMenuTokenBegin) return kMenuBuildUnexpected;
        void* menu = nullptr;
        if ((r = next()) == kMenuBuildOk) r = entries(menu, false, depth + 1);
        if (r == kMenuBuildOk) r = next(); // behind END
        if (r == kMenuBuildOk && menu &&
            !ops_.appendPopup(ops_.context, parent, menu, caption, extra_)) {
            r = kMenuBuildNoMemory;
        }
        if (r != kMenuBuildOk && menu) ops_.destroyMenu(ops_.context, menu);
        return r;
    }

    // Entries up to END, which stays current. A popup's menu (menu null on entry) is made before
    // its first entry; the caller owns whatever is in menu afterwards, error or not.
    MenuBuildResult entries(void*& menu, bool topLevel, int depth) noexcept {
        while (token_.kind != kMenuTokenEnd) {
            if (token_.kind != kMenuTokenMenuItem && token_.kind != kMenuTokenPopup)
                return kMenuBuildUnexpected;
            if (!menu && !topLevel) {
                menu = ops_.createMenu(ops_.context, false);
                if (!menu) return kMenuBuildNoMemory;
            }
            MenuBuildResult r;
            if (token_.kind == kMenuTokenMenuItem) {
                r = item(menu);
            } else {
                r = next();
                if (r == kMenuBuildOk) r = popup(menu, depth);
            }
            if (r != kMenuBuildOk) return r;
        }
        return kMenuBuildOk;
    }

    const MenuToken& token() const noexcept { return token_; }

  private:
    const MenuBuildOps& ops_;
    uint32_t extra_;
    wchar_t line_[kMenuLineChars + 1] = {};
    int position_ = 0;
    MenuToken token_;
};

} // namespace

void expandTabHints(wchar_t* text) noexcept {
    wchar_t* out = text;
    for (const wchar_t* in = text; *in; ++in) {
        if (in[0] == L'\\' && in[1] == L't') {
            *out++ = L'\t';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = L'\0';
}

void* buildMenuDefinition(const MenuBuildOps& ops, const wchar_t* menuName, bool popupTop,
                          uint32_t extraFlags, MenuBuildResult* result) noexcept {
    MenuBuildResult ignored;
    MenuBuildResult& r = result ? *result : ignored;
    r = kMenuBuildUnexpected;
    if (!ops.readLine || !ops.createMenu || !ops.destroyMenu || !ops.appendItem ||
        !ops.appendSeparator || !ops.appendPopup || !menuName) {
        return nullptr;
    }
    Parser parser(ops, extraFlags);
    if ((r = parser.findMenu(menuName)) != kMenuBuildOk) return nullptr;
    if (parser.token().kind != kMenuTokenBegin) {
        r = kMenuBuildNoBlock;
        return nullptr;
    }
    void* top = ops.createMenu(ops.context, popupTop);
    if (!top) {
        r = kMenuBuildNoMemory;
        return nullptr;
    }
    if ((r = parser.next()) == kMenuBuildOk) r = parser.entries(top, true, 0);
    if (r != kMenuBuildOk) {
        ops.destroyMenu(ops.context, top);
        return nullptr;
    }
    return top;
}
