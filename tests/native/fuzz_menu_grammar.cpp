// Fuzz target of the menu grammar: any bytes as the lines of a definition (UTF-16 units, split at
// line feeds), built with a menu maker that counts what it makes; a build must end, and an
// unsuccessful one must leave no menu behind.
#include "menu_grammar.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cwchar>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t position;
    int live;
};

bool readLine(void* c, wchar_t* buffer, int n) {
    auto& in = *static_cast<Input*>(c);
    if (in.position + 1 >= in.size) return false;
    int stored = 0;
    while (stored < n && in.position + 1 < in.size) {
        wchar_t unit = static_cast<wchar_t>(in.data[in.position] | (in.data[in.position + 1] << 8));
        in.position += 2;
        if (unit == 0) unit = L' ';
        buffer[stored++] = unit;
        if (unit == L'\n') break;
    }
    buffer[stored] = 0;
    return stored > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size, 0, 0};
    MenuBuildOps ops;
    ops.context = &in;
    ops.readLine = readLine;
    ops.createMenu = [](void* c, bool) -> void* {
        ++static_cast<Input*>(c)->live;
        return std::malloc(1);
    };
    ops.destroyMenu = [](void* c, void* m) {
        --static_cast<Input*>(c)->live;
        std::free(m);
    };
    ops.appendItem = [](void*, void*, const wchar_t*, uint32_t, uint32_t) { return true; };
    ops.appendSeparator = [](void*, void*, uint32_t) { return true; };
    ops.appendPopup = [](void* c, void*, void* popup, const wchar_t*, uint32_t) {
        --static_cast<Input*>(c)->live;
        std::free(popup);
        return true;
    };
    ops.resolveName = [](void*, const wchar_t* name) -> uint32_t {
        return name[0] == L'K' ? 5 : 0;
    };
    MenuBuildResult result;
    void* menu = buildMenuDefinition(ops, L"M", false, 0, &result);
    if (menu) ops.destroyMenu(&in, menu);
    if (in.live != 0) std::abort();
    return 0;
}
