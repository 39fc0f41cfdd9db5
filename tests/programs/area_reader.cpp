// Helper process: any process of the user can open the server's request area and read it. Looks
// for a byte string (given in hex) in the area's data part.
// Exit code 0 when it is not there, 1 when it is, 2 when the area cannot be read or on bad usage.
#include "pl_wire.h"
#include "unique_handle.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 || std::strlen(argv[1]) % 2 != 0 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: area_reader <hex bytes>\n");
        return 2;
    }
    std::string needle;
    for (const char* hex = argv[1]; *hex != '\0'; hex += 2) {
        unsigned value = 0;
        if (std::sscanf(hex, "%2x", &value) != 1) return 2;
        needle.push_back(static_cast<char>(value));
    }
    plwin::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, plwire::kRequestAreaName));
    plwin::MappedView view(mapping.get(), FILE_MAP_READ);
    const auto* block = view.as<plwire::RequestBlock>();
    if (block == nullptr) return 2;
    const char* data = reinterpret_cast<const char*>(block->data);
    const char* end = reinterpret_cast<const char*>(block) + view.size();
    return std::search(data, end, needle.begin(), needle.end()) == end ? 0 : 1;
}
