// Path forms, wildcard matching, token reading, the UTF conversions, the UTF-8 decoder and the
// text reader's run decoder: pure
// code, built both for Windows (run under Wine) and natively with sanitizers.
#include "path_forms.h"
#include "text_decode.h"
#include "utf_convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Splitting hands back three parts that join up to the path again, except that a drive without a
// backslash gains one. Composing supplies the separators its parts lack, so the two do not need
// identical input forms.
TEST(PathForms, SplitAndCompose) {
    struct Case {
        const wchar_t* path;
        const wchar_t* dir;
        const wchar_t* base;
        const wchar_t* ext;
    };
    // The extension starts at the last dot of the name: C:name.tar.gz gives the base name.tar and
    // the extension .gz. A dot in a directory does not count, so d\lib.trl\a.txt still splits into
    // a and .txt. With no dot at all the extension is empty, not missing.
    const Case cases[] = {
        {L"C:\\data\\menu.txt", L"C:\\data\\", L"menu", L".txt"},
        {L"C:name.tar.gz", L"C:\\", L"name.tar", L".gz"},
        {L"plain", L"", L"plain", L""},
        {L"..\\up\\x.y", L"..\\up\\", L"x", L".y"},
        {L"d\\lib.trl\\a.txt", L"d\\lib.trl\\", L"a", L".txt"},
    };
    for (const Case& c : cases) {
        // pathSplit is given no buffer sizes, so the arrays must be as large as it assumes. The
        // directory's 384 slots hold 383 characters and the terminator, which is the limit tested
        // at the end.
        wchar_t dir[384], base[128], ext[128];
        ASSERT_TRUE(pathSplit(c.path, dir, base, ext)) << c.path;
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(base, c.base);
        EXPECT_STREQ(ext, c.ext);
    }
    wchar_t out[641];
    // Here both the backslash after the directory and the dot before the extension are missing and
    // must be added. The next call passes both and must not get them twice.
    ASSERT_TRUE(pathCompose(out, 641, L"C:\\d", L"f", L"txt"));
    EXPECT_STREQ(out, L"C:\\d\\f.txt");
    ASSERT_TRUE(pathCompose(out, 641, L"C:\\d\\", L"f", L".txt"));
    EXPECT_STREQ(out, L"C:\\d\\f.txt");
    // The whole path C:\long\name.txt needs 16 characters and a terminator, far more than 8 slots.
    // On failure the output is emptied, so a caller that ignores the result finds neither a
    // shortened path nor the previous one.
    EXPECT_FALSE(pathCompose(out, 8, L"C:\\long", L"name", L".txt"));
    EXPECT_STREQ(out, L"");
    // A directory part longer than 383 characters is refused, not cut into another path.
    const std::wstring longPath = std::wstring(400, L'a') + L"\\x.txt";
    wchar_t dir[384];
    EXPECT_FALSE(pathSplit(longPath.c_str(), dir, nullptr, nullptr));
}

// The current directories are passed in as arguments, one for C: and one for D:, so the results do
// not depend on where the test runs.
TEST(PathForms, FullPathNormalises) {
    struct Case {
        const wchar_t* path;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"C:\\a\\.\\b\\..\\c", L"C:\\a\\c"},
        {L"x\\..\\y.txt", L"C:\\cur\\y.txt"},
        {L"\\root\\f", L"C:\\root\\f"},
        {L"D:rel\\f", L"D:\\dcur\\rel\\f"},
        {L"\\\\server\\share\\.\\f", L"\\\\server\\share\\.\\f"},
        {L"C:\\..\\..\\f", L"C:\\f"},
        {L"C:\\a\\b\\..\\..\\c\\.\\d", L"C:\\c\\d"},
    };
    for (const Case& c : cases) {
        wchar_t out[644];
        ASSERT_TRUE(pathFullFrom(c.path, L"C:\\cur", L"D:\\dcur", out, 644)) << c.path;
        EXPECT_STREQ(out, c.expected) << c.path;
    }
    // The path is already in full form and has 19 characters, so it needs 20 slots. Ten must lead
    // to a refusal, not to a shorter path that could name something else.
    wchar_t small[10];
    EXPECT_FALSE(pathFullFrom(L"C:\\a\\very\\long\\path", L"C:\\", L"C:\\", small, 10));
}

TEST(PathForms, DirectoryFormAndTrim) {
    // The text is changed in place. Trailing blanks, tabs and line ends go first and the backslash
    // is added after them; in the other order it would end up behind the blanks.
    wchar_t a[16] = L"C:\\dir \t\r\n";
    ASSERT_TRUE(pathDirForm(a, 16));
    EXPECT_STREQ(a, L"C:\\dir\\");
    wchar_t b[16] = L"C:";
    ASSERT_TRUE(pathDirForm(b, 16));
    EXPECT_STREQ(b, L"C:");
    // Three letters and the terminator fill all four slots, so there is no room for the backslash
    // and the call must report failure.
    wchar_t full[4] = L"abc";
    EXPECT_FALSE(pathDirForm(full, 4));
    // The whole run of the given character is removed, not just the last one.
    wchar_t t[16] = L"x\\\\\\";
    trimTrailing(t, L'\\');
    EXPECT_STREQ(t, L"x");
}

// Matching ignores case, also for letters outside ASCII, and must cover the whole name: a? does
// not accept abc.
TEST(PathForms, WildcardMatching) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* name;
        bool match;
    };
    // The rules treat the name and its extension apart. A question mark may stand for nothing
    // before the dot, so ab?.t* accepts ab.t. Text after a star does not restrict the part it is
    // in, so a*x.txt accepts abc.txt. A lone star refuses readme.txt, since the pattern has no
    // extension, yet *.* accepts readme, which has no dot.
    const Case cases[] = {
        {L"ab?.t*", L"ABC.TXT", true},  {L"ab?.t*", L"ab.t", true},    {L"ab?.t*", L"ac.t", false},
        {L"abc", L"abc.txt", false},    {L"abc", L"ABC", true},        {L"*", L"readme", true},
        {L"*", L"readme.txt", false},   {L"*.*", L"readme", true},     {L"*.*", L"a.b.c", true},
        {L"a*x.txt", L"abc.txt", true}, {L"*.txt", L"a.TXT", true},    {L"*.txt", L"a.txz", false},
        {L"a?", L"abc", false},         {L"\xE4*", L"\xC4rger", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << L" " << c.name;
}

// A library directory is recognised by its text alone: the ending .trl in any case, at least one
// character before the dot, and a closing backslash. Without the backslash the same text could be
// a file's path and is refused.
TEST(PathForms, LibraryDirectory) {
    EXPECT_TRUE(isLibraryDirectory(L"D:\\x\\lib.TRL\\"));
    EXPECT_TRUE(isLibraryDirectory(L"a.trl\\"));
    EXPECT_FALSE(isLibraryDirectory(L".trl\\"));
    EXPECT_FALSE(isLibraryDirectory(L"D:\\x\\lib.trl"));
    EXPECT_FALSE(isLibraryDirectory(L"D:\\x\\lib.trlx\\"));
}

TEST(PathForms, TokenReading) {
    struct Case {
        const wchar_t* text;
        bool trim;
        std::vector<std::wstring> tokens;
    };
    // Runs of separators give no empty tokens. Quotes and nested parentheses protect the
    // separators inside them, as in f(a;(b;c));g, which gives two tokens. A closing parenthesis
    // without an opening one has no such effect, and an open quote protects all the text up to the
    // end. Trimming also takes off the quotes; without it they stay in the token.
    const Case cases[] = {
        {L";;a;b;;c", false, {L"a", L"b", L"c"}},
        {L" a ; \"b;c\" ;d", true, {L"a", L"b;c", L"d"}},
        {L"\"q;x\";y", false, {L"\"q;x\"", L"y"}},
        {L"f(a;(b;c));g", false, {L"f(a;(b;c))", L"g"}},
        {L"x);y", false, {L"x)", L"y"}},
        {L"\"open;end", false, {L"\"open;end"}},
        // A quoted token ends at its closing quote; what follows starts the next one.
        {L"\"a\"b;c", false, {L"\"a\"", L"b", L"c"}},
        {L"\"a\" b;c", true, {L"a", L"b", L"c"}},
        {L"\"a\" ;c", false, {L"\"a\"", L"c"}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        // The reader keeps its place in this pointer and moves it on with each call, so the loop
        // needs no index. It ends at the first result other than kTokenOk, and a token that was
        // cut would end it too.
        const wchar_t* cursor = c.text;
        std::vector<std::wstring> got;
        wchar_t out[64];
        while (readToken(&cursor, L";", out, 64, c.trim) == kTokenOk) got.push_back(out);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
    // A token too long for the buffer is cut to three characters and a terminator, but the cursor
    // still passes the whole of it. The next call therefore gives z and not the leftover defgh.
    const wchar_t* cursor = L"abcdefgh;z";
    wchar_t small[4];
    EXPECT_EQ(readToken(&cursor, L";", small, 4, false), kTokenCut);
    EXPECT_STREQ(small, L"abc");
    EXPECT_EQ(readToken(&cursor, L";", small, 4, false), kTokenOk);
    EXPECT_STREQ(small, L"z");
}

// Decodes bytes the way the text reader does: code points, -1 at the end.
std::vector<std::int32_t> decodeAll(const std::vector<std::uint8_t>& bytes) {
    MemoryByteSource in{bytes.data(), bytes.data() + bytes.size()};
    std::vector<std::int32_t> out;
    for (;;) {
        const std::int32_t cp = decodeUtf8(in);
        // The value is stored before it is tested, so the end mark becomes part of the result.
        // That is why every expected list closes with -1.
        out.push_back(cp);
        if (cp < 0) return out;
    }
}

TEST(Utf8Decoder, Cases) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::int32_t> result;
    };
    // The payload bits of F0 9F 98 80 are 0, 1F, 18 and 0, which add up to 0x1F000 + 0x600 =
    // 0x1F600. An overlong form, a surrogate or a value above the range becomes one U+FFFD for the
    // whole sequence. A byte that cannot continue a sequence is not swallowed, so the line feed
    // after E2 82 survives. Input that ends inside a sequence gives just the end, with no
    // replacement.
    const Case cases[] = {
        {"stray continuation", {0x80, 0x41}, {0xFFFD, 0x41, -1}},
        {"two bytes", {0xC3, 0xA4}, {0xE4, -1}},
        {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, {0x1F600, -1}},
        {"overlong two", {0xC0, 0xAF, 0x41}, {0xFFFD, 0x41, -1}},
        {"overlong three", {0xE0, 0x80, 0xAF}, {0xFFFD, -1}},
        {"overlong four", {0xF0, 0x80, 0x80, 0xAF}, {0xFFFD, -1}},
        {"surrogate", {0xED, 0xA0, 0x80}, {0xFFFD, -1}},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, {0xFFFD, -1}},
        {"F8 cannot start", {0xF8, 0x41}, {0xFFFD, 0x41, -1}},
        {"end inside", {0x41, 0xE2, 0x82}, {0x41, -1}},
        {"truncated keeps line feed", {0xE2, 0x82, 0x0A}, {0xFFFD, 0x0A, -1}},
        {"largest", {0xF4, 0x8F, 0xBF, 0xBF}, {0x10FFFF, -1}},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeAll(c.bytes), c.result) << c.what;
}

TEST(TextRunDecoder, StopsWhereAReaderMustStepIn) {
    struct Case {
        const char* what;
        TextRunForm form;
        std::vector<std::uint8_t> bytes;
        // Room is counted in UTF-16 units, so a character above U+FFFF takes two.
        int room;
        bool stopAtLineFeed;
        // Bytes taken from the input, dropped carriage returns and marks included. Whatever lies
        // behind them is still to be decoded.
        int bytesUsed;
        std::u16string units;
        // True when the run stopped because of a line feed. With stopAtLineFeed off it stays false
        // even though a line feed was delivered.
        bool lineEnded;
    };
    using F = TextRunForm;
    // A sequence cut by the end of the bytes is left unread, so for 'a', C3 one byte is used and
    // C3 can be joined with its successor later. A broken sequence is different: E2 82 'A' can no
    // longer be completed and turns into U+FFFD at once. A pair is never split, so with room for
    // two units 'a' fits and the four-byte character waits. UTF-16 input keeps an unpaired
    // surrogate as it is.
    const Case cases[] = {
        {"ASCII", F::kUtf8, {'a', 'b'}, 8, true, 2, u"ab", false},
        {"long ASCII", F::kUtf8, std::vector<std::uint8_t>(19, 'x'), 32, true, 19,
         std::u16string(19, u'x'), false},
        {"ASCII cut by room", F::kUtf8, std::vector<std::uint8_t>(19, 'x'), 10, true, 10,
         std::u16string(10, u'x'), false},
        {"carriage returns dropped", F::kUtf8, {'a', 13, 13, 10, 'b'}, 8, true, 4, u"a\n", true},
        {"line feed without stop", F::kUtf8, {'a', 10, 'b'}, 8, false, 3, u"a\nb", false},
        {"CR before the end", F::kUtf8, {'a', 13}, 8, true, 2, u"a", false},
        {"cut inside two bytes", F::kUtf8, {'a', 0xC3}, 8, true, 1, u"a", false},
        {"cut inside four bytes", F::kUtf8, {0xF0, 0x9F, 0x98}, 8, true, 0, u"", false},
        {"broken before the end",
         F::kUtf8,
         {0xE2, 0x82, 'A'},
         8,
         true,
         3,
         u"\xFFFD"
         u"A",
         false},
        {"broken keeps line feed", F::kUtf8, {0xE2, 10}, 8, true, 2, u"\xFFFD\n", true},
        {"stray continuation",
         F::kUtf8,
         {0x80, 'A'},
         8,
         true,
         2,
         u"\xFFFD"
         u"A",
         false},
        {"overlong",
         F::kUtf8,
         {0xC0, 0xAF, 'x'},
         8,
         true,
         3,
         u"\xFFFD"
         u"x",
         false},
        {"surrogate code point", F::kUtf8, {0xED, 0xA0, 0x80}, 8, true, 3, u"\xFFFD", false},
        {"pair", F::kUtf8, {0xF0, 0x9F, 0x98, 0x80}, 8, true, 4, u"\xD83D\xDE00", false},
        {"pair without room", F::kUtf8, {'a', 0xF0, 0x9F, 0x98, 0x80}, 2, true, 1, u"a", false},
        {"mixed",
         F::kUtf8,
         {0xC3, 0xA4, 0xE2, 0x82, 0xAC, 'z'},
         8,
         true,
         6,
         u"\xE4\x20AC"
         u"z",
         false},
        {"UTF-16 LE", F::kUtf16Little, {'a', 0, 13, 0, 10, 0, 'b', 0}, 8, true, 6, u"a\n", true},
        {"UTF-16 BE mark dropped",
         F::kUtf16Big,
         {0xFE, 0xFF, 0x20, 0xAC},
         8,
         true,
         4,
         u"\x20AC",
         false},
        {"UTF-16 odd end", F::kUtf16Little, {'a', 0, 'b'}, 8, true, 2, u"a", false},
        {"UTF-16 unpaired surrogate",
         F::kUtf16Little,
         {0x3D, 0xD8, 'x', 0},
         8,
         true,
         4,
         u"\xD83Dx",
         false},
    };
    for (const Case& c : cases) {
        std::u16string out(static_cast<std::size_t>(c.room), u'\0');
        const TextRun run = decodeTextRun(c.form, c.bytes.data(), c.bytes.data() + c.bytes.size(),
                                          out.data(), out.data() + c.room, c.stopAtLineFeed);
        EXPECT_EQ(run.bytesUsed, c.bytesUsed) << c.what;
        // Checked before the cast below, because a negative count would turn into a huge size and
        // compare the whole buffer.
        ASSERT_GE(run.unitsMade, 0) << c.what;
        EXPECT_EQ(out.substr(0, static_cast<std::size_t>(run.unitsMade)), c.units) << c.what;
        EXPECT_EQ(run.lineEnded, c.lineEnded) << c.what;
    }
}

TEST(UtfConvert, Utf8ToUtf16Results) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> src;
        std::size_t room;
        bool lenient;
        int result;
        std::u16string out;
        // Source bytes passed over. After an error or a full target this is the start of the
        // character that could not be converted.
        std::size_t consumed;
    };
    // Lenient mode replaces a surrogate or a too large value by U+FFFD, but a byte that cannot
    // start a character and an overlong form are still errors. Incomplete input has its own
    // result, so a caller can tell it from damaged input. Output made before the stop remains
    // valid in each case.
    const Case cases[] = {
        {"ascii", {'a', 'b'}, 8, false, kConversionOk, u"ab", 2},
        {"pair", {0xF0, 0x9F, 0x98, 0x80}, 8, false, kConversionOk, u"\xD83D\xDE00", 4},
        {"incomplete", {'a', 0xE2, 0x82}, 8, false, kConversionSourceExhausted, u"a", 1},
        {"target full", {'a', 0xF0, 0x9F, 0x98, 0x80}, 2, false, kConversionTargetFull, u"a", 1},
        {"illegal", {'a', 0xFF, 'b'}, 8, false, kConversionIllegal, u"a", 1},
        {"illegal lenient", {'a', 0xFF, 'b'}, 8, true, kConversionIllegal, u"a", 1},
        {"surrogate", {0xED, 0xA0, 0x80, 'x'}, 8, false, kConversionIllegal, u"", 0},
        {"surrogate lenient",
         {0xED, 0xA0, 0x80, 'x'},
         8,
         true,
         kConversionOk,
         u"\xFFFD"
         u"x",
         4},
        {"too big lenient", {0xF4, 0x90, 0x80, 0x80}, 8, true, kConversionOk, u"\xFFFD", 4},
        {"overlong lenient", {0xC0, 0x80}, 8, true, kConversionIllegal, u"", 0},
    };
    for (const Case& c : cases) {
        std::u16string buffer(c.room, u'\0');
        // The converter advances both pointers through their addresses. The checks below derive
        // the text written and the bytes consumed from where they end up.
        const std::uint8_t* src = c.src.data();
        char16_t* dst = buffer.data();
        const int r = utf8ToUtf16(&src, c.src.data() + c.src.size(), &dst,
                                  buffer.data() + buffer.size(), c.lenient);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(std::u16string(buffer.data(), dst), c.out) << c.what;
        EXPECT_EQ(static_cast<std::size_t>(src - c.src.data()), c.consumed) << c.what;
    }
}

TEST(UtfConvert, Utf16SourceResults) {
    struct Case {
        const char* what;
        std::u16string src;
        bool lenient;
        int result;
        std::u32string out;
    };
    // A high surrogate at the end is reported as exhausted in lenient mode as well, since its
    // partner may still follow. When another character follows instead, strict mode stops with an
    // error and lenient mode copies the surrogate unchanged.
    const Case cases[] = {
        {"pair", u"a\xD83D\xDE00", false, kConversionOk, U"a\U0001F600"},
        {"high at end", u"a\xD83D", false, kConversionSourceExhausted, U"a"},
        {"high at end lenient", u"a\xD83D", true, kConversionSourceExhausted, U"a"},
        {"unpaired high", u"\xD83Dx", false, kConversionIllegal, U""},
        {"unpaired high lenient", u"\xD83Dx", true, kConversionOk, U"\xD83Dx"},
        {"lone low", u"\xDE00", false, kConversionIllegal, U""},
        {"lone low lenient", u"\xDE00", true, kConversionOk, U"\xDE00"},
    };
    for (const Case& c : cases) {
        char32_t buffer[8];
        const char16_t* src = c.src.data();
        char32_t* dst = buffer;
        const int r = utf16ToUtf32(&src, c.src.data() + c.src.size(), &dst, buffer + 8, c.lenient);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(std::u32string(buffer, dst), c.out) << c.what;
    }
    // Lenient UTF-16 to UTF-8 passes an unpaired surrogate through as its three-byte form.
    const char16_t lone[] = {0xDC00};
    const char16_t* src = lone;
    std::uint8_t bytes[4];
    std::uint8_t* dst = bytes;
    EXPECT_EQ(utf16ToUtf8(&src, lone + 1, &dst, bytes + 4, true), kConversionOk);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, dst), (std::vector<std::uint8_t>{0xED, 0xB0, 0x80}));
}

TEST(UtfConvert, Utf32SourceResults) {
    struct Case {
        char32_t cp;
        bool lenient;
        int result;
        std::u16string utf16;
    };
    // For 0x1F600 the offset above 0x10000 is 0xF600; its upper bits give D800 + 3D and its lower
    // ten bits DC00 + 200. Unlike the UTF-16 source, lenient mode here replaces a surrogate by
    // U+FFFD.
    const Case cases[] = {
        {0x41, false, kConversionOk, u"A"},
        {0x1F600, false, kConversionOk, u"\xD83D\xDE00"},
        {0xD800, false, kConversionIllegal, u""},
        {0xD800, true, kConversionOk, u"\xFFFD"},
        {0x110000, false, kConversionIllegal, u""},
        {0x110000, true, kConversionOk, u"\xFFFD"},
    };
    for (const Case& c : cases) {
        char16_t buffer[4];
        const char32_t* src = &c.cp;
        char16_t* dst = buffer;
        EXPECT_EQ(utf32ToUtf16(&src, &c.cp + 1, &dst, buffer + 4, c.lenient), c.result);
        EXPECT_EQ(std::u16string(buffer, dst), c.utf16);
        std::uint8_t bytes[4];
        // The first conversion may have moved the source pointer past the character, so it is set
        // back before the second one.
        src = &c.cp;
        std::uint8_t* out = bytes;
        EXPECT_EQ(utf32ToUtf8(&src, &c.cp + 1, &out, bytes + 4, c.lenient), c.result);
    }
    // A full target stops before the character: one slot cannot take a surrogate pair.
    const char32_t big = 0x1F600;
    const char32_t* src = &big;
    char16_t one[1];
    char16_t* dst = one;
    EXPECT_EQ(utf32ToUtf16(&src, &big + 1, &dst, one + 1, false), kConversionTargetFull);
    // The source must not have moved, or a caller that continues with a new buffer would lose the
    // character.
    EXPECT_EQ(src, &big);
}

TEST(UtfConvert, RoundTripsEveryForm) {
    // The characters take one, two, three and four bytes in UTF-8, and the last but two is the
    // largest code point. The text makes 16 bytes or 9 UTF-16 units, so 64 slots are ample.
    const std::u32string text = U"A\u00E4\u20AC\U0001F600\U0010FFFF z";
    std::uint8_t utf8[64];
    char16_t utf16[64];
    char32_t back[64];
    const char32_t* s32 = text.data();
    std::uint8_t* d8 = utf8;
    ASSERT_EQ(utf32ToUtf8(&s32, text.data() + text.size(), &d8, utf8 + 64, false), kConversionOk);
    // Where one conversion stopped writing is where the next one stops reading, so d8, d16 and a8
    // serve as source ends and no lengths are kept.
    const std::uint8_t* s8 = utf8;
    char16_t* d16 = utf16;
    ASSERT_EQ(utf8ToUtf16(&s8, d8, &d16, utf16 + 64, false), kConversionOk);
    const char16_t* s16 = utf16;
    std::uint8_t again[64];
    std::uint8_t* a8 = again;
    ASSERT_EQ(utf16ToUtf8(&s16, d16, &a8, again + 64, false), kConversionOk);
    EXPECT_EQ(std::vector<std::uint8_t>(utf8, d8), std::vector<std::uint8_t>(again, a8));
    s8 = again;
    char32_t* d32 = back;
    ASSERT_EQ(utf8ToUtf32(&s8, a8, &d32, back + 64, false), kConversionOk);
    EXPECT_EQ(std::u32string(back, d32), text);
    // The UTF-16 text is read a second time, so its source pointer and the target pointer go back
    // to their starts.
    s16 = utf16;
    d32 = back;
    ASSERT_EQ(utf16ToUtf32(&s16, d16, &d32, back + 64, false), kConversionOk);
    EXPECT_EQ(std::u32string(back, d32), text);
}

} // namespace
