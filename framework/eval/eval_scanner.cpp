// The evaluator's scanner and its name tables: operators, numbers with a decimal point or comma,
// "#" references, function names and constants. No token ever grows beyond the 79 characters of
// the token buffer: longer ones are refused rather than cut, so they cannot change their meaning.
#include "eval.h"
#include "eval_scanner.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// Factors for applyFunction: 324 and 325 let angles be typed and shown in degrees while the C
// library works in radians, so sin(30) becomes the sine of 0.5236, which is 0.5.
constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// In index order; the index divided by 3 picks how angles are converted.
constexpr std::wstring_view kFunctionNames[kFunctionCount] = {
    L"sin", L"cos", L"tan", L"asin", L"acos", L"atan", L"sqrt", L"log10", L"log", L"exp", L"abs"};

// The name must view a whole string literal, because constantNameOf hands out its data() as a
// NUL-terminated string.
struct NamedConstant {
    std::wstring_view name;
    double value;
};

// An entry's position is the index that scanName stores in the token and constantValue reads back.
constexpr NamedConstant kConstants[] = {{L"pi", 3.141592653589793}};

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Tested on the first character of a name only; what follows may be anything that endsName does
// not stop at.
bool isLetter(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

bool isOperatorChar(wchar_t c) {
    return std::wstring_view(L"<>+-*/%^=()").find(c) != std::wstring_view::npos;
}

// Digits do not end a name, so "log10" is read whole, and "pi2" is one unknown name rather than pi
// followed by 2.
bool endsName(wchar_t c) {
    return isBlank(c) || std::wstring_view(L"(<>+-*/%^=)").find(c) != std::wstring_view::npos;
}

// Characters of a number in the usual form (digits, optional point or comma and fraction, optional
// exponent) at the start of [at, end); 0 when there is none.
std::size_t numberLength(const wchar_t* at, const wchar_t* end) {
    const wchar_t* p = at;
    std::size_t digits = 0;
    for (; p < end && isDigit(*p); ++p) ++digits;
    if (p < end && (*p == L'.' || *p == L',')) {
        for (++p; p < end && isDigit(*p); ++p) ++digits;
    }
    // A lone point or comma is no number, while "5." and ".5" are.
    if (digits == 0) return 0;
    if (p < end && (*p == L'e' || *p == L'E')) {
        // The exponent is taken only once a digit is seen in it: "2e+3" is one number of four
        // characters, but "2e+" yields just "2" and leaves the "e" for the next token.
        const wchar_t* q = p + 1;
        if (q < end && (*q == L'+' || *q == L'-')) ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q)) ++q;
            p = q;
        }
    }
    return static_cast<std::size_t>(p - at);
}

// from_chars leaves the value alone when the number is beyond the doubles; the answer wanted is the
// one strtod gives: infinity when the number is too big, zero when too small. The number's
// decimal magnitude decides which.
double outOfRangeValue(const char* p, const char* end) {
    // Counts the digits before the point from the first non-zero one, or minus the zeros directly
    // after the point when there are none. "123e400" gives 3 + 400, hence infinity; "0.001e-400"
    // gives -2 - 400, hence zero.
    long long magnitude = 0;
    bool leading = true;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (leading && *p == '0') continue;
        leading = false;
        ++magnitude;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && *p >= '0' && *p <= '9' && leading; ++p) {
            if (*p == '0')
                --magnitude;
            else
                leading = false;
        }
        while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        // Growth stops once the exponent reaches a million, so it cannot overflow, yet it still
        // outweighs any magnitude that a 79-character token can hold.
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if (exponent < 1000000) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    return magnitude + exponent > 0 ? HUGE_VAL : 0.0;
}

// The length must be below kTokenCapacity, which callers check first, to leave room for the NUL. A
// decimal comma becomes a point here because numberValue accepts only the point.
void setToken(Scanner& s, TokenKind kind, const wchar_t* from, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) s.token[i] = from[i] == L',' ? L'.' : from[i];
    s.token[length] = L'\0';
    s.tokenLength = static_cast<int>(length);
    s.kind = kind;
}

// A name: a function when "(" ended it, a constant otherwise.
void scanName(Scanner& s) {
    const wchar_t* name = s.at;
    const wchar_t* p = s.at;
    while (p < s.end && !endsName(*p)) ++p;
    const std::size_t length = static_cast<std::size_t>(p - name);
    // The "(" must follow the name directly: in "sin (30)" the blank ends the name, which is then
    // looked up as a constant and fails.
    const bool call = p < s.end && *p == L'(';
    // The "(" is consumed with the function name, so the parser goes straight to the argument and
    // later expects only the ")".
    s.at = call ? p + 1 : p;
    if (length >= kTokenCapacity) return fail(s, EV_SYNTAX);
    const std::wstring_view text(name, length);
    if (call) {
        for (int i = 0; i < kFunctionCount; ++i) {
            if (kFunctionNames[i] != text) continue;
            setToken(s, TokenKind::kFunction, name, length);
            s.index = i;
            return;
        }
        return fail(s, EV_SYNTAX);
    }
    for (std::size_t i = 0; i < std::size(kConstants); ++i) {
        if (kConstants[i].name != text) continue;
        setToken(s, TokenKind::kConstant, name, length);
        s.index = static_cast<int>(i);
        return;
    }
    fail(s, EV_SYNTAX);
}

} // namespace

// Keeps pointers into the text without copying it, so the text must outlive the scan. No token is
// read yet; the caller's first nextToken does that.
void startScanner(Scanner& s, const wchar_t* begin, const wchar_t* end) noexcept {
    s = Scanner{};
    s.at = begin;
    s.end = end;
    s.code = EV_OK;
}

void fail(Scanner& s, int code) noexcept {
    if (!s.aborted) s.code = code;
}

// Emptying the token makes isOperator false everywhere, which ends the parser's loops. The code of
// the first abort stands.
void abortWith(Scanner& s, int code) noexcept {
    if (s.aborted) return;
    s.code = code;
    s.aborted = true;
    s.kind = TokenKind::kNone;
    s.tokenLength = 0;
    s.token[0] = L'\0';
}

bool isOperator(const Scanner& s, const wchar_t* text) noexcept {
    return s.kind == TokenKind::kOperator && std::wstring_view(s.token) == text;
}

void nextToken(Scanner& s) noexcept {
    // Cleared first, so that each early return and failure below leaves kNone, which the parser
    // takes as the end of the text.
    s.kind = TokenKind::kNone;
    s.tokenLength = 0;
    s.token[0] = L'\0';
    if (s.aborted) return;
    while (s.at < s.end && isBlank(*s.at)) ++s.at;
    if (s.at == s.end) return;

    const wchar_t c = *s.at;
    if (isOperatorChar(c)) {
        const wchar_t next = s.at + 1 < s.end ? s.at[1] : L'\0';
        // Pairs are "<=", ">=", "==" and "<>"; "=>" stays two tokens.
        const bool pair =
            (next == L'=' && (c == L'<' || c == L'>' || c == L'=')) || (c == L'<' && next == L'>');
        setToken(s, TokenKind::kOperator, s.at, pair ? 2 : 1);
        s.at += pair ? 2 : 1;
        return;
    }
    // Operators were tested before this, so a sign is never part of a number: "-5" gives "-" and
    // then "5".
    if (const std::size_t length = numberLength(s.at, s.end)) {
        const wchar_t* from = s.at;
        s.at += length;
        if (length >= kTokenCapacity) return fail(s, EV_SYNTAX);
        return setToken(s, TokenKind::kNumber, from, length);
    }
    if (c == L'#' && s.at + 1 < s.end && isDigit(s.at[1])) {
        const wchar_t* from = s.at + 1;
        const wchar_t* p = from;
        while (p < s.end && isDigit(*p)) ++p;
        s.at = p;
        const std::size_t length = static_cast<std::size_t>(p - from);
        if (length >= kTokenCapacity) return fail(s, EV_SYNTAX);
        return setToken(s, TokenKind::kReference, from, length);
    }
    if (isLetter(c)) return scanName(s);
    fail(s, EV_SYNTAX);
}

bool numberValue(const wchar_t* text, int length, double& value) noexcept {
    value = 0.0;
    if (length <= 0 || length >= kTokenCapacity) return false;
    char narrow[kTokenCapacity];
    for (int i = 0; i < length; ++i) {
        if (text[i] > 0x7F) return false;
        narrow[i] = static_cast<char>(text[i]);
    }
    double parsed = 0.0;
    const auto [ptr, error] = std::from_chars(narrow, narrow + length, parsed);
    // An out-of-range number still moves ptr past its digits, so this test rejects only text that
    // is not entirely a number.
    if (ptr != narrow + length || error == std::errc::invalid_argument) return false;
    value = error == std::errc::result_out_of_range ? outOfRangeValue(narrow, ptr) : parsed;
    return true;
}

double constantValue(int index) noexcept {
    return kConstants[index].value;
}

// Indices 0 to 2 take degrees and 3 to 5 return them: asin(0.5) is 0.5236 radians, returned as 30.
// The case numbers must follow the order of kFunctionNames. Arguments outside a function's domain
// are not refused here; sqrt(-1) returns a NaN.
double applyFunction(int index, double x) noexcept {
    if (index / 3 == 0) x *= kRadiansPerDegree;
    double r = 0.0;
    switch (index) {
    case 0:
        r = std::sin(x);
        break;
    case 1:
        r = std::cos(x);
        break;
    case 2:
        r = std::tan(x);
        break;
    case 3:
        r = std::asin(x);
        break;
    case 4:
        r = std::acos(x);
        break;
    case 5:
        r = std::atan(x);
        break;
    case 6:
        r = std::sqrt(x);
        break;
    case 7:
        r = std::log10(x);
        break;
    case 8:
        r = std::log(x);
        break;
    case 9:
        r = std::exp(x);
        break;
    default:
        r = std::fabs(x);
        break;
    }
    if (index / 3 == 1) r *= kDegreesPerRadian;
    return r;
}

// The pointer leads into the static table, so it stays valid and is not the caller's to free.
const double* constantByName(std::wstring_view name) noexcept {
    for (const NamedConstant& c : kConstants)
        if (c.name == name) return &c.value;
    return nullptr;
}

const wchar_t* constantNameOf(std::wstring_view text) noexcept {
    text = text.substr(0, text.find(L'\0'));
    const wchar_t* at = text.data();
    const wchar_t* end = at + text.size();
    while (at < end && isBlank(*at)) ++at;
    // Only the number at the start counts and whatever follows it is ignored; a leading sign gives
    // length 0 and so null.
    const std::size_t length = numberLength(at, end);
    if (length == 0 || length >= kTokenCapacity) return nullptr;
    wchar_t token[kTokenCapacity];
    for (std::size_t i = 0; i < length; ++i) token[i] = at[i] == L',' ? L'.' : at[i];
    double x = 0.0;
    if (!numberValue(token, static_cast<int>(length), x) || !(x > 0.0)) return nullptr;
    // The neighbouring doubles are excluded as bounds: 3.141592653589793 finds "pi", 3.1416 finds
    // nothing.
    const double below = std::nextafter(x, -1e9);
    const double above = std::nextafter(x, 1e9);
    for (const NamedConstant& c : kConstants)
        if (below < c.value && c.value < above) return c.name.data();
    return nullptr;
}
