// A small application in C++ on pl2dll.hpp: reads a registry value of the server, connects with a
// handler for the server's notifications, asks the server's version, refreshes, and disconnects
// when the connection goes out of scope.
#include <cstdio>
#include <optional>
#include <string>

#include "pl2dll.hpp"

int main() {
    const std::optional<std::string> folder = pl2dll::registryValue("Local");
    std::printf("error texts in: %s\n", folder ? folder->c_str() : "(not set)");
    if (pl2dll::interfaceLevel() != PL_INTERFACE_LEVEL) return 1;

    // The handler runs on the library's listener thread, not on this one.
    pl2dll::Connection server(
        [](int slot, int value) { std::printf("notification: slot %d, value %d\n", slot, value); });
    const pl2dll::Result connected = server.connectResult();
    std::printf("connect: %d %s\n", connected.code(), connected.text().c_str());
    if (!server.connected()) return 1;

    const pl2dll::Result version = server.serverVersion();
    if (version.libraryError())
        std::printf("server version unknown: %d %s\n", version.code(), version.text().c_str());
    else
        std::printf("server version: %d\n", version.code());
    const pl2dll::Result refreshed = server.refresh();
    std::printf("refresh: %d %s\n", refreshed.code(), refreshed.text().c_str());
    return server.disconnect().ok() ? 0 : 1;
}
