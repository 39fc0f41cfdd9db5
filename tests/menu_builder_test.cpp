// Menus from text definitions: a table of definitions and the menus they give (read as text
// through the file layer, from a disk file and from a library member), and a menu built from text
// put on a real frame and used with a real click.
#include "files_test_support.h"
#include "runtime_fixture.h"

#include "file_layer.h"
#include "library/library.h"
#include "menu_help.h"
#include "text_files.h"
#include "menu_builder.h"
#include "unique_handle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The menu as text: items "caption=id", separators "-", popups "caption{...}", comma separated;
// owner-drawn items get a "*".
std::wstring describe(HMENU menu) {
    std::wstring out;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // The call writes the copied length back into cch, so the buffer and the structure are set
        // up afresh for the next item. Captions beyond 63 characters would come back cut.
        wchar_t text[64] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 64;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (i) out += L",";
        if (info.fType & MFT_SEPARATOR) {
            out += L"-";
            continue;
        }
        if (info.fType & MFT_OWNERDRAW) out += L"*";
        out += text;
        if (info.hSubMenu) {
            out += L"{" + describe(info.hSubMenu) + L"}";
        } else {
            out += L"=" + std::to_wstring(info.wID);
        }
    }
    return out;
}

// Command names the tests' windows know: "Open" is 300, everything else unknown (0).
int32_t resolveNames(ScreenWindow*, uint32_t code, intptr_t value) {
    // The code is tested first because value is taken as a string pointer for kCommandResolveName
    // alone.
    if (code != kCommandResolveName) return 0;
    return wcscmp(reinterpret_cast<const wchar_t*>(value), L"Open") == 0 ? 300 : 0;
}

// A failed ASSERT_TRUE leaves just this helper, not the calling test, which then goes on with
// whatever is at the path. The file is closed before the return so that a build can open it and
// the count of open files is back in balance.
void writeTextFile(const std::wstring& path, const wchar_t* text) {
    FileHandle h = nullptr;
    ASSERT_TRUE(fileOpen(h, path.c_str(), FO_WRITE | FO_TEXT));
    writeText(h, text);
    fileClose(h);
}

class TextMenuTest : public RuntimeWindowTest {
  protected:
    files_test::ScratchDir dir{L"text-menu-test"};
};

TEST_F(TextMenuTest, DefinitionsGiveTheirMenus) {
    // The name serves as the file's name and as the failure message. NumberForms covers three
    // notations: 017 is octal and gives 15, 0X10 is hexadecimal and gives 16, 42 is decimal. In
    // TabHint the definition holds a backslash and a t, which must become a real tab, and 0x3E9
    // gives 1001.
    const struct {
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* menu; // null: the build gives null
    } cases[] = {
        {L"EmptyBlock", L"M MENU\nBEGIN\nEND\n", L""},
        {L"EmptyPopupDropped",
         L"M MENU BEGIN\n POPUP \"&Leer\" BEGIN END\n MENUITEM \"&Eins\", 1\nEND\n", L"&Eins=1"},
        {L"TabHint", L"M MENU BEGIN MENUITEM \"&Neu\\tStrg+N\", 0x3E9 END", L"&Neu\tStrg+N=1001"},
        {L"NumberForms",
         L"M MENU BEGIN MENUITEM \"a\", 017 MENUITEM \"b\", 0X10 MENUITEM "
         L"\"c\" 42 END",
         L"a=15,b=16,c=42"},
        {L"NamesResolvedOrLeftOut",
         L"M MENU BEGIN\n MENUITEM \"x\", \"Unknown\" \"help of x\"\n MENUITEM \"y\", \"Open\"\n"
         L" MENUITEM \"z\", 5\nEND\n",
         L"y=300,z=5"},
        {L"PopupsSeparatorsBraces",
         L"junk before \"with quotes\" MENU\nOther MENU { MENUITEM \"o\", 9 }\n"
         L"M M MENU {\n POPUP \"&Datei\" {\n  MENUITEM \"&Neu\", 100\n  MENUITEM SEPARATOR\n"
         L"  POPUP \"Mehr\" { MENUITEM \"Tief\", 101 }\n }\n MENUITEM \"Ende\": 102\n}\n",
         L"&Datei{&Neu=100,-,Mehr{Tief=101}},Ende=102"},
        {L"MissingEnd", L"M MENU BEGIN\n POPUP \"A\" BEGIN MENUITEM \"a\", 1 END\n", nullptr},
        {L"LowerCaseKeyword", L"M MENU BEGIN menuitem \"a\", 1 END", nullptr},
        {L"OpenQuote", L"M MENU BEGIN MENUITEM \"a, 1 END", nullptr},
        {L"CaptionWithoutCommand", L"M MENU BEGIN MENUITEM \"a\" END END", nullptr},
        {L"PopupWithoutText", L"M MENU BEGIN POPUP 7 BEGIN END END", nullptr},
        {L"PopupWithoutBegin", L"M MENU BEGIN POPUP \"p\" MENUITEM \"a\", 1 END END", nullptr},
        {L"NameNotInFile", L"N MENU BEGIN END", nullptr},
        {L"NoBlock", L"M MENU POPUP", nullptr},
    };
    // In NamesResolvedOrLeftOut "Unknown" resolves to 0 and its item is dropped, while "Open"
    // resolves to 300 and stays.
    frame->screen.commandCallback = resolveNames;
    for (const auto& c : cases) {
        std::wstring path = dir / (std::wstring(c.name) + L".txt");
        writeTextFile(path, c.text);
        // Taken after the definition is written and closed, so the comparison below covers the
        // build alone. That comparison comes before the null check, so failed builds must close
        // their file too.
        int openBefore = fileOpenCount();
        const plwin::UniqueMenu menu(BuildMenuFromText(&frame->screen, path.c_str(), L"M", 0));
        EXPECT_EQ(fileOpenCount(), openBefore) << c.name;
        if (!c.menu) {
            EXPECT_EQ(menu.get(), nullptr) << c.name;
            continue;
        }
        // An ASSERT is needed here: GetMenuItemCount gives -1 for a null menu, so describe would
        // return an empty string and EmptyBlock would pass with no menu at all.
        ASSERT_NE(menu.get(), nullptr) << c.name;
        EXPECT_EQ(describe(menu.get()), c.menu) << c.name;
    }
    EXPECT_EQ(BuildMenuFromText(&frame->screen, (dir / L"missing.txt").c_str(), L"M", 0), nullptr);
}

// Ends a menu loop that is still open after a few seconds, so the test always ends.
void CALLBACK endStuckMenu(HWND, UINT, UINT_PTR id, DWORD) {
    // Timers repeat until killed, and one without a window is known by the id Windows hands out,
    // which arrives here. EndMenu closes the menu of the calling thread, which works because the
    // menu's own loop dispatches the timer.
    KillTimer(nullptr, id);
    EndMenu();
}

// Chooses the first item of the open popup with the keys a user would press.
void CALLBACK chooseFirstItemByKeys(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    const WORD codes[] = {VK_DOWN, VK_RETURN};
    INPUT keys[4] = {};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        // There are two entries per key: i / 2 picks the key and i % 2 the direction, giving Down
        // pressed, Down released, Return pressed, Return released.
        keys[i].ki.wVk = codes[i / 2];
        keys[i].ki.dwFlags = i % 2 ? KEYEVENTF_KEYUP : 0;
    }
    SendInput(4, keys, sizeof(INPUT));
}

TEST_F(TextMenuTest, HelpTextsAndOwnerDrawFlagsAndPopupMenus) {
    std::wstring path = dir / L"help.txt";
    writeTextFile(path, L"M MENU BEGIN MENUITEM \"a\", 7 \"first\" MENUITEM \"b\", 8 END\n"
                        L"P MENU BEGIN MENUITEM \"c\", 7 \"second\" END\n");
    {
        // The inner scope destroys the menu before the help texts are asked for, so the texts must
        // outlive the menu they came with.
        const plwin::UniqueMenu menu(
            BuildMenuFromText(&frame->screen, path.c_str(), L"M", MF_OWNERDRAW));
        ASSERT_NE(menu.get(), nullptr);
        EXPECT_EQ(describe(menu.get()), L"*a=7,*b=8");
    }
    ASSERT_NE(menuHelpText(7), nullptr);
    EXPECT_STREQ(menuHelpText(7), L"first");
    EXPECT_EQ(menuHelpText(8), nullptr);
    plwin::UniqueMenu popup(BuildPopupFromText(&frame->screen, path.c_str(), L"P", 0));
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_EQ(describe(popup.get()), L"c=7");
    // A popup menu is one a user can open where the program wants it and choose from.
    SetForegroundWindow(frame->m_hWnd);
    // The keys come after 300 ms, when the popup's loop should be running and can dispatch the
    // timer. The 4000 ms guard ends the loop if they choose nothing; with TPM_RETURNCMD the result
    // is then 0 instead of 7.
    const UINT_PTR guard = SetTimer(nullptr, 0, 4000, endStuckMenu);
    SetTimer(nullptr, 0, 300, chooseFirstItemByKeys);
    const BOOL picked =
        TrackPopupMenuEx(popup.get(), TPM_RETURNCMD | TPM_NONOTIFY, 20, 20, frame->m_hWnd, nullptr);
    KillTimer(nullptr, guard);
    EXPECT_EQ(picked, 7);
    popup.reset();
    EXPECT_STREQ(menuHelpText(7), L"second");
    clearMenuHelp();
    EXPECT_EQ(menuHelpText(7), nullptr);
}

TEST_F(TextMenuTest, TheDemosDefinitionBuilds) {
    frame->screen.commandCallback = resolveNames;
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Keeps the path up to and including the last backslash. Without one, rfind gives npos, npos +
    // 1 wraps to 0 and the bare file name remains.
    std::wstring path = exe;
    path = path.substr(0, path.rfind(L'\\') + 1) + L"demo_menu.txt";
    const plwin::UniqueMenu menu(BuildMenuFromText(&frame->screen, path.c_str(), L"DemoMenu", 0));
    // An EXPECT ahead of the null check, so a failed build reports its result code before the
    // ASSERT leaves the test.
    EXPECT_EQ(lastMenuBuildResult(), kMenuBuildOk);
    ASSERT_NE(menu.get(), nullptr);
    EXPECT_EQ(describe(menu.get()),
              L"&Datei{&Farbig=100,&Beispieldialog...=101,-},&Hilfe{Menue aus Textdatei=103}");
}

TEST_F(TextMenuTest, DefinitionFromALibraryMember) {
    std::wstring library = dir / L"menus.trl";
    ASSERT_EQ(libCreateDefault(library.c_str()), 0);
    writeTextFile(library + L"\\main.mnu",
                  L"Main MENU BEGIN POPUP \"&Datei\" BEGIN MENUITEM \"&Oeffnen\", \"Open\" END "
                  L"END\n");
    frame->screen.commandCallback = resolveNames;
    int openBefore = fileOpenCount();
    {
        const plwin::UniqueMenu menu(
            BuildMenuFromText(&frame->screen, (library + L"\\main.mnu").c_str(), L"Main", 0));
        EXPECT_EQ(fileOpenCount(), openBefore);
        ASSERT_NE(menu.get(), nullptr);
        EXPECT_EQ(describe(menu.get()), L"&Datei{&Oeffnen=300}");
    }
    libReleaseAll();
}

struct Walk {
    std::wstring seen;
    // The id whose visit ends the walk; -2 matches no id in the test's definition, and popups
    // report -1.
    int32_t stopAt;
};
int32_t visit(HMENU, int position, int32_t id, int depth, void* data) {
    auto* walk = static_cast<Walk*>(data);
    walk->seen += std::to_wstring(depth) + L":" + std::to_wstring(position) + L"=" +
                  std::to_wstring(id) + L" ";
    if (id == -1) return depth == 0 ? 1 : 0; // only the first level's popups are entered
    // A 0 for a plain item ends the whole walk, whereas a 0 for a popup above skips just its
    // contents.
    return id == walk->stopAt ? 0 : 1;
}

TEST_F(TextMenuTest, WalkingEnablingTheCloseItemAndLockingAllMenus) {
    std::wstring path = dir / L"walk.mnu";
    // Lines stay under the 98 characters of one read, which would cut a token in two.
    writeTextFile(path, L"W MENU BEGIN POPUP \"a\" BEGIN MENUITEM \"b\", 2 MENUITEM SEPARATOR\n"
                        L"POPUP \"c\" BEGIN MENUITEM \"d\", 4 END MENUITEM \"e\", 9997 END\n"
                        L"MENUITEM \"f\", 6 END\n");
    frame->screen.mainFrame = frame;
    SetMenuFromText(&frame->screen, path.c_str(), L"W", resolveNames, 0);
    HMENU bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    Walk all{L"", -2};
    EXPECT_EQ(ForEachMenuItem(bar, 0, visit, &all), 1);
    // Positions count the separator although the walk does not report it, so "c" is 2 and "e" is
    // 3. The entry for "d" is missing because visit refuses to enter "c" at depth 1.
    EXPECT_EQ(all.seen, L"0:0=-1 1:0=2 1:2=-1 1:3=9997 0:1=6 ");
    Walk stopped{L"", 2};
    EXPECT_EQ(ForEachMenuItem(bar, 0, visit, &stopped), 0);
    EXPECT_EQ(stopped.seen, L"0:0=-1 1:0=2 ");

    // The close command greys the system menu's close item as well.
    HMENU system = GetSystemMenu(frame->m_hWnd, FALSE);
    ASSERT_NE(system, nullptr);
    EnableMenuCommand(&frame->screen, CloseCommandId, 0);
    EXPECT_TRUE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    // The first popup holds "b", a separator, "c" and "e", so position 3 is the item with id 9997.
    EXPECT_TRUE(GetMenuState(GetSubMenu(bar, 0), 3, MF_BYPOSITION) & MF_GRAYED);
    EnableMenuCommand(&frame->screen, CloseCommandId, 1);
    EXPECT_FALSE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);

    // Every top-level window's bar is locked; the view (a child) is left alone.
    LockAllMenus(kModeSet);
    EXPECT_EQ(frame->screen.menuLockCount, 1);
    EXPECT_EQ(view->screen.menuLockCount, 0);
    EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    LockAllMenus(kModeClear);
    EXPECT_FALSE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

std::vector<uint32_t> chosen;
int32_t recordChosen(ScreenWindow* screen, uint32_t code, intptr_t value) {
    // The high word tells the kind of command and the low word carries the id: for the item
    // "&Direkt" the value stored is 502.
    if ((code & 0xFFFF0000u) == kCommandChosen) chosen.push_back(code & 0xFFFF);
    // The same callback also has to answer name questions while the menu is built, or "Open" would
    // not become 300.
    return resolveNames(screen, code, value);
}

void clickAtCentre(const RECT& r) {
    // The mouse events below carry no position and act where the cursor is, so it is moved first.
    // The rectangle must be in screen coordinates, as GetMenuItemRect gives it.
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

TEST_F(TextMenuTest, MenuOnTheMainFrameIsUsedByARealClick) {
    std::wstring path = dir / L"frame.mnu";
    writeTextFile(path, L"Bar MENU BEGIN POPUP \"&Datei\" BEGIN MENUITEM \"&Eins\", 501\n"
                        L"MENUITEM \"&Zwei\", \"Open\" END MENUITEM \"&Direkt\", 502 END\n");
    frame->screen.mainFrame = frame;
    SetMenuFromText(&frame->screen, path.c_str(), L"Bar", recordChosen, 0);
    HMENU bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(describe(bar), L"&Datei{&Eins=501,&Zwei=300},&Direkt=502");

    // Commands greyed one by one, and the whole bar locked and unlocked.
    HMENU file = GetSubMenu(bar, 0);
    EnableMenuCommand(&frame->screen, 300, 0);
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED);
    EnableMenuCommand(&frame->screen, 300, 1);
    EXPECT_FALSE(GetMenuState(file, 1, MF_BYPOSITION) & MF_GRAYED);
    LockMenus(&frame->screen, kModePush);
    // The second push nests: the count is now 2, the first pop leaves the bar grey, and the second
    // pop makes it usable again.
    LockMenus(&frame->screen, kModePush);
    EXPECT_EQ(frame->screen.menuLockCount, 2);
    EXPECT_TRUE(GetMenuState(bar, 1, MF_BYPOSITION) & MF_GRAYED);
    LockMenus(&frame->screen, kModePop);
    EXPECT_TRUE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);
    LockMenus(&frame->screen, kModePop);
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);

    // A second definition replaces the first; the frame destroys the menu it had.
    SetMenuFromText(&frame->screen, path.c_str(), L"Bar", recordChosen, 0);
    EXPECT_FALSE(IsMenu(bar));
    bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);

    chosen.clear();
    SetForegroundWindow(frame->m_hWnd);
    pumpPending();
    RECT item{};
    ASSERT_TRUE(GetMenuItemRect(frame->m_hWnd, bar, 1, &item));
    // "&Direkt" at position 1 is a plain item, so the click should open no popup; the timer is
    // there in case a menu loop holds pumpPending.
    UINT_PTR timer = SetTimer(nullptr, 0, 4000, endStuckMenu);
    clickAtCentre(item);
    // SendInput merely queues the click, so messages are pumped until the callback has run or 100
    // rounds of 20 ms, about two seconds, are over.
    for (int i = 0; i < 100 && chosen.empty(); ++i) {
        pumpPending();
        Sleep(20);
    }
    KillTimer(nullptr, timer);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], 502u);
}

} // namespace
