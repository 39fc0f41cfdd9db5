// The tool bar over the system's tool-bar control and the image list all tool bars share. The
// frame owns the bar's geometry (the control neither aligns nor sizes itself); the buttons are a
// row or, at the left and right edges, a column.
#include "mfc_toolbar.h"

#include "mfc_app.h"
#include "mfc_common_controls.h"
#include "mfc_gdi.h"
#include "mfc_visualmanager.h"

#include <cwchar>
#include <vector>

namespace {

SIZE buttonSize{23, 22};
constexpr int kBarPadding = 2; // around the buttons, inside the bar

bool vertical(DockSide side) noexcept {
    return side == DockSide::kLeft || side == DockSide::kRight;
}

} // namespace

CMFCToolBarImages::~CMFCToolBarImages() {
    Clear();
}

int CMFCToolBarImages::GetCount() const noexcept {
    // A list exists only once the library is loaded.
    return list_ != nullptr ? plmfc::commonControls()->imageListGetImageCount(list_) : 0;
}

BOOL CMFCToolBarImages::SetImageSize(SIZE size) noexcept {
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    // Success even with images in the list, which lets SetSizes change the button size alone later
    // on.
    if (size.cx == size_.cx && size.cy == size_.cy) return TRUE;
    if (GetCount() != 0) return FALSE;
    // An emptied list may still exist with the old image size, so it is destroyed and the next
    // AddImage makes one of the new size.
    Clear();
    size_ = size;
    return TRUE;
}

int CMFCToolBarImages::AddImage(HBITMAP strip, int imageCount) noexcept {
    BITMAP info{};
    // GetObjectW returns the number of bytes it filled in; anything but a full BITMAP means the
    // handle is not a bitmap.
    if (strip == nullptr || imageCount <= 0 ||
        ::GetObjectW(strip, sizeof info, &info) != static_cast<int>(sizeof info)) {
        return -1;
    }
    // Five images of 16 by 15 need a strip at least 80 wide and 15 high.
    if (info.bmWidth < imageCount * size_.cx || info.bmHeight < size_.cy) return -1;
    const plmfc::CommonControlCalls* library = plmfc::commonControls();
    if (library == nullptr) return -1;
    // The list is made with the first images, so a program without any needs none. It then grows
    // by 16 at a time.
    if (list_ == nullptr) {
        list_ = library->imageListCreate(size_.cx, size_.cy, ILC_COLOR32, imageCount, 16);
        if (list_ == nullptr) return -1;
    }
    // Taken before the strip is added, as this is the index the caller builds its image indexes
    // on. With 10 images present and 3 asked from a strip of 4, image 13 is removed again and 10
    // is returned. Removing from the end leaves the other indexes alone.
    const int first = GetCount();
    if (library->imageListAdd(list_, strip, nullptr) < 0) return -1;
    // A wider strip brings more images than asked for; only the asked ones stay.
    while (GetCount() > first + imageCount) library->imageListRemove(list_, GetCount() - 1);
    return first;
}

void CMFCToolBarImages::Clear() noexcept {
    // Bars keep the handle they were last given, so they need AdjustLayout once a new list exists.
    if (list_ != nullptr) plmfc::commonControls()->imageListDestroy(list_);
    list_ = nullptr;
}

CMFCToolBarImages* CMFCToolBar::GetImages() noexcept {
    static CMFCToolBarImages images;
    return &images;
}

BOOL CMFCToolBar::SetSizes(SIZE button, SIZE image) noexcept {
    if (button.cx < image.cx || button.cy < image.cy) return FALSE;
    // The image size goes first because it can be refused; the button size is then unchanged too.
    if (!GetImages()->SetImageSize(image)) return FALSE;
    buttonSize = button;
    return TRUE;
}

SIZE CMFCToolBar::GetButtonSize() noexcept {
    return buttonSize;
}

SIZE CMFCToolBar::GetImageSize() noexcept {
    return GetImages()->GetImageSize();
}

BOOL CMFCToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    return CreateEx(parent, TBSTYLE_FLAT, style, id);
}

BOOL CMFCToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    // This has to precede the creation, which needs the control's window class to be registered.
    if (!plmfc::initCommonControls(ICC_BAR_CLASSES)) return FALSE;
    // The control's own styles lie in the low word, so the mask keeps window style bits in
    // ctrlStyle from getting through.
    const DWORD windowStyle = takeBarStyle(style) | (ctrlStyle & 0xFFFF) | TBSTYLE_TOOLTIPS |
                              CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEW, L"", windowStyle, RECT{0, 0, 0, 0}, parent, id)) {
        return FALSE;
    }
    // The control has to know the structure's size before it is given any button.
    SendMessageW(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    AdjustLayout();
    return TRUE;
}

void CMFCToolBar::RemoveAllButtons() noexcept {
    if (m_hWnd == nullptr) return;
    // From the last to the first, so the indexes still to be deleted do not shift.
    for (int i = GetCount(); i > 0; --i) SendMessageW(TB_DELETEBUTTON, static_cast<WPARAM>(i - 1));
}

int CMFCToolBar::InsertButton(UINT commandId, int imageIndex, int insertAt) noexcept {
    if (m_hWnd == nullptr) return -1;
    const int count = GetCount();
    // A position outside the bar means the end, and the return value tells the caller where the
    // button went.
    const int at = insertAt < 0 || insertAt > count ? count : insertAt;
    TBBUTTON button{};
    button.iBitmap = imageIndex;
    button.idCommand = static_cast<int>(commandId);
    // The same wrap rule as in AdjustLayout, so a button added to a column starts on its own line
    // at once.
    button.fsState = TBSTATE_ENABLED | (vertical(m_dockSide) ? TBSTATE_WRAP : 0);
    // Command id 0 makes a separator. The control reads iBitmap as a separator's width, and the 0
    // from InsertSeparator leaves that width to the control.
    button.fsStyle = commandId == 0 ? BTNS_SEP : BTNS_BUTTON;
    if (!SendMessageW(TB_INSERTBUTTONW, static_cast<WPARAM>(at),
                      reinterpret_cast<LPARAM>(&button))) {
        return -1;
    }
    return at;
}

int CMFCToolBar::InsertSeparator(int insertAt) noexcept {
    return InsertButton(0, 0, insertAt);
}

int CMFCToolBar::GetCount() const noexcept {
    return m_hWnd != nullptr ? static_cast<int>(::SendMessageW(m_hWnd, TB_BUTTONCOUNT, 0, 0)) : 0;
}

UINT CMFCToolBar::GetItemID(int index) const noexcept {
    TBBUTTON button{};
    if (m_hWnd == nullptr || index < 0 ||
        !::SendMessageW(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&button))) {
        return 0;
    }
    return (button.fsStyle & BTNS_SEP) != 0 ? 0 : static_cast<UINT>(button.idCommand);
}

BOOL CMFCToolBar::GetItemRect(int index, RECT* rect) const noexcept {
    if (m_hWnd == nullptr || rect == nullptr) return FALSE;
    return static_cast<BOOL>(::SendMessageW(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(rect)));
}

void CMFCToolBar::AdjustLayout() {
    if (m_hWnd == nullptr) return;
    const SIZE image = GetImageSize();
    SendMessageW(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(GetImages()->GetImageList()));
    SendMessageW(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
    SendMessageW(TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonSize.cx, buttonSize.cy));
    // A column: every button ends its own line. The buttons are inserted again with their new
    // state, because the control places its buttons anew on insertion but not on a state change.
    const bool column = vertical(m_dockSide);
    // Copies of all buttons, so that ids, images, styles and the other state bits survive the
    // removal below.
    std::vector<TBBUTTON> buttons(static_cast<size_t>(GetCount()));
    bool changed = false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        TBBUTTON& button = buttons[i];
        SendMessageW(TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
        const BYTE wrapped = static_cast<BYTE>(button.fsState | TBSTATE_WRAP);
        const BYTE state = column ? wrapped : static_cast<BYTE>(button.fsState & ~TBSTATE_WRAP);
        changed = changed || state != button.fsState;
        button.fsState = state;
    }
    // Only a switch between row and column gets here; other calls leave the buttons in place. An
    // empty bar cannot set changed, so the vector has at least one button.
    if (changed) {
        RemoveAllButtons();
        SendMessageW(TB_ADDBUTTONSW, static_cast<WPARAM>(buttons.size()),
                     reinterpret_cast<LPARAM>(buttons.data()));
    }
    Invalidate();
    // A new button size or dock side changes what CalcFixedLayout answers, so the frame has to
    // place its bars again.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr) frame->RecalcLayout();
}

SIZE CMFCToolBar::CalcFixedLayout(const RECT& available) {
    if (vertical(m_dockSide)) {
        return SIZE{buttonSize.cx + 2 * kBarPadding, available.bottom - available.top};
    }
    return SIZE{available.right - available.left, buttonSize.cy + 2 * kBarPadding};
}

BOOL CMFCToolBar::OnGetToolTipText(UINT commandId, wchar_t* buffer, int size) {
    if (buffer == nullptr || size <= 0) return FALSE;
    buffer[0] = L'\0';
    wchar_t text[512] = L"";
    if (::LoadStringW(AfxGetInstanceHandle(), commandId, text, 512) <= 0) return FALSE;
    const wchar_t* lineBreak = std::wcschr(text, L'\n');
    // "Open a file\nOpen" gives "Open". A string that ends with its line break gives an empty
    // text, and so FALSE.
    std::swprintf(buffer, static_cast<size_t>(size), L"%ls",
                  lineBreak != nullptr ? lineBreak + 1 : text);
    return buffer[0] != L'\0';
}

BOOL CMFCToolBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header == nullptr || header->code != TTN_GETDISPINFOW) {
        return CControlBar::OnNotify(wParam, lParam, result);
    }
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
    // With TTF_IDISHWND idFrom is a window's handle, whose control id is looked up; otherwise it
    // is the command id itself.
    const UINT id = (info->uFlags & TTF_IDISHWND) != 0
                        ? static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)))
                        : static_cast<UINT>(header->idFrom);
    // Cleared first, so that the previous button's text is not shown when tool-tips are off or the
    // id has no text.
    tipText_[0] = L'\0';
    if ((GetPaneStyle() & CBRS_TOOLTIPS) != 0) OnGetToolTipText(id, tipText_, 256);
    // OnGetToolTipText can be overridden; this ends the text even if an override fills the whole
    // buffer.
    tipText_[255] = L'\0';
    info->lpszText = tipText_;
    info->szText[0] = L'\0';
    // Without a module handle lpszText is read as a pointer to text, not as a string resource.
    info->hinst = nullptr;
    *result = 0;
    return TRUE;
}

BOOL CMFCToolBar::OnEraseBkgnd(HDC dc) {
    RECT rect{};
    GetClientRect(&rect);
    const CBrush face(CMFCVisualManager::GetInstance()->GetFaceColour());
    // If the brush could not be made, the control erases its background in its own way.
    if (face.m_hObject == nullptr) return static_cast<BOOL>(Default());
    ::FillRect(dc, &rect, face);
    return TRUE;
}
