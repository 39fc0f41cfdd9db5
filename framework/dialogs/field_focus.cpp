// Validation of a field and the focus bookkeeping of a tree of dialogs (a dialog and the pages
// embedded in it): which context holds the current field and the last focused control, moving
// the focus to a field, and the choice of the initial focus (over the page shown on the tab
// control too).
#include "dlg_fields.h"
#include "zent_dlg.h"

#include <memory>
#include <new>

namespace {

// Deeper trees than this do not occur; the bound keeps a broken chain from looping.
constexpr int kMaxTreeDepth = 16;

DlgContext* parentOf(const DlgContext& context) noexcept {
    if ((context.flags & Embedded) == 0) return nullptr;
    const HWND parent = ::GetAncestor(dialogWindow(context), GA_PARENT);
    auto* dialog = dynamic_cast<CZentDlg*>(CWnd::FromHandlePermanent(parent));
    return dialog != nullptr ? &dialog->context() : nullptr;
}

DlgContext* pageOf(const DlgContext& context) noexcept {
    return context.page != nullptr ? &context.page->context() : nullptr;
}

DlgContext& rootOf(DlgContext& context) noexcept {
    DlgContext* root = &context;
    for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
        DlgContext* parent = parentOf(*root);
        if (parent == nullptr) break;
        root = parent;
    }
    return *root;
}

// The flag moves to this context: it is cleared on every other context of the tree.
void takeFlag(DlgContext& context, uint32_t flag) noexcept {
    DlgContext* node = &rootOf(context);
    for (int depth = 0; node != nullptr && depth < kMaxTreeDepth; ++depth) {
        node->flags &= ~flag;
        node = pageOf(*node);
    }
    context.flags |= flag;
}

DlgContext& holderOf(DlgContext& context, uint32_t flag) noexcept {
    DlgContext* node = &context;
    for (int depth = 0; node != nullptr && depth < kMaxTreeDepth; ++depth) {
        if ((node->flags & flag) != 0) return *node;
        node = parentOf(*node);
    }
    node = pageOf(context);
    for (int depth = 0; node != nullptr && depth < kMaxTreeDepth; ++depth) {
        if ((node->flags & flag) != 0) return *node;
        node = pageOf(*node);
    }
    return context;
}

// The initial focus's candidates of a dialog and, at its tab control, of the page shown there,
// with the context each belongs to.
struct CandidateList {
    std::unique_ptr<FocusCandidate[]> candidates;
    std::unique_ptr<DlgContext*[]> owners;
    size_t count;
    size_t capacity;
};

// The tab control the page lies on: the dialog's one, or the first of several.
bool isPageTab(const DlgContext& context, const FieldEntry& entry) noexcept {
    return entry.controlClass == kClassTab && (context.tabId <= 0 || entry.id == context.tabId);
}

void collectCandidates(DlgContext& context, CandidateList& list, int depth) noexcept {
    bool pageWeighed = false;
    for (uint32_t i = 0; i < context.fieldCount; ++i) {
        const FieldEntry& entry = context.fields[i];
        const HWND control = entry.window;
        const auto style = static_cast<uint32_t>(::GetWindowLongW(control, GWL_STYLE));
        if (control != nullptr && ::IsWindowEnabled(control) && (style & WS_VISIBLE) != 0 &&
            list.count < list.capacity) {
            list.owners[list.count] = &context;
            list.candidates[list.count++] =
                FocusCandidate{static_cast<int32_t>(entry.id), entry.controlClass,
                               entry.has(FieldOption::EditCapable), style};
        }
        DlgContext* page = pageOf(context);
        if (!pageWeighed && page != nullptr && isPageTab(context, entry) &&
            depth + 1 < kMaxTreeDepth) {
            pageWeighed = true;
            collectCandidates(*page, list, depth + 1);
        }
    }
}

} // namespace

DlgContext* parentContext(const DlgContext& context) noexcept {
    return parentOf(context);
}

DlgContext& focusOwnerContext(DlgContext& context) noexcept {
    return holderOf(context, FocusOwner);
}

DlgContext& focusKeeperContext(DlgContext& context) noexcept {
    return holderOf(context, FocusKeeper);
}

void makeCurrentField(DlgContext& context, int32_t id) noexcept {
    takeFlag(context, FocusOwner);
    context.currentField = id;
}

void makeLastFocused(DlgContext& context, int32_t id) noexcept {
    takeFlag(context, FocusKeeper);
    context.lastFocused = id;
}

bool treeHasLastFocused(const DlgContext& context) noexcept {
    const DlgContext* node = &context;
    for (int depth = 0; node != nullptr && depth < kMaxTreeDepth; ++depth) {
        if (node->lastFocused != 0) return true;
        node = pageOf(*node);
    }
    return false;
}

DlgContext& outermostContext(DlgContext& context) noexcept {
    return rootOf(context);
}

bool Validate(DlgContext& context, int32_t id, bool refocus) noexcept {
    FieldEntry* entry = context.find(id);
    if (entry == nullptr || entry->storage == nullptr || !entry->has(FieldOption::EditCapable) ||
        !entry->has(FieldOption::Modified)) {
        return true;
    }
    // A value the type refuses or corrects has been shown again already: no event for it. A text
    // that is no number at all is refused like the dialog's own refusal.
    switch (ReadField(context, id, true)) {
    case ReadOutcome::kStored:
        break;
    case ReadOutcome::kUnreadable:
        if (refocus) focusFieldOf(context, id);
        return false;
    default:
        return true;
    }
    const int32_t answer = sendSimpleEvent(context, id, EV_CHANGED);
    WriteField(context, id); // the handler's corrections become visible
    if (answer != 0) return true;
    if (refocus) focusFieldOf(context, id);
    return false;
}

void focusFieldOf(DlgContext& context, int32_t id) noexcept {
    DlgContext* target = &context;
    if (id == kFocusLastFocused) {
        target = &focusKeeperContext(context);
        id = target->lastFocused;
    } else if (id == kFocusCurrentField) {
        target = &focusOwnerContext(context);
        id = target->currentField;
    }
    const FieldEntry* entry = id != 0 ? target->find(id) : nullptr;
    if (entry == nullptr || entry->window == nullptr) return;
    const HWND dialog = dialogWindow(*target);
    const HWND control = entry->window;
    // Through the dialog manager, so that the default button follows the focus.
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    makeLastFocused(*target, id);
}

bool focusInitialField(DlgContext& context) noexcept {
    size_t capacity = 0;
    const DlgContext* node = &context;
    for (int depth = 0; node != nullptr && depth < kMaxTreeDepth; ++depth) {
        capacity += node->fieldCount;
        node = pageOf(*node);
    }
    if (capacity == 0) return false;
    CandidateList list{
        std::unique_ptr<FocusCandidate[]>(new (std::nothrow) FocusCandidate[capacity]),
        std::unique_ptr<DlgContext*[]>(new (std::nothrow) DlgContext*[capacity]), 0, capacity};
    if (!list.candidates || !list.owners) return false;
    collectCandidates(context, list, 0);
    const int winner =
        pickInitialFocus(std::span<const FocusCandidate>(list.candidates.get(), list.count));
    if (winner < 0) return false;
    const auto index = static_cast<size_t>(winner);
    focusFieldOf(*list.owners[index], list.candidates[index].id);
    return true;
}
