// plctl: a command-line client of the server built only on the exports of PL2DLL.
// Usage: plctl [version | refresh | end | restart]...   (no command: version, then refresh)
// Exit code: 0 when every command succeeded, 1 when the server refused one, 2 when the server
// could not be reached or did not answer, 3 for a usage error.
#include "pl2dll.h"

#include <cstdio>
#include <cstring>

namespace {

const char* meaning(int code) {
    switch (code) {
    case 0: return "OK";
    case PL_ERR_NO_MUTEX: return "the server's request mutex is missing";
    case PL_ERR_NOT_REACHABLE: return "the server is not reachable";
    case PL_ERR_NOT_CONNECTED: return "not connected";
    case PL_ERR_LEVEL: return "the server's interface level is too low";
    case PL_ERR_CLIENT_EVENT: return "the client event is missing";
    case PL_ERR_NOTIFY_AREA: return "the notification area is missing";
    case PL_ERR_LISTENER: return "the listener thread could not be started";
    case PL_ERR_MUTEX_TIMEOUT: return "the server is busy (request mutex not free within 10 s)";
    case PL_ERR_MUTEX_FAILED: return "waiting for the request mutex failed";
    case PL_ERR_NO_REPLY: return "the server did not reply in time";
    default: return code > 0 ? "refused by the server" : "unknown error";
    }
}

int exitCodeOf(int result) {
    if (result == 0) return 0;
    return result < 0 ? 2 : 1;
}

int run(const char* command) {
    if (std::strcmp(command, "version") == 0) {
        const int version = PL_GetSvrVersion();
        if (version < 0) {
            std::printf("version: %d (%s)\n", version, meaning(version));
            return 2;
        }
        std::printf("server version: %d\n", version);
        return 0;
    }
    if (std::strcmp(command, "refresh") == 0) {
        const int result = PL_Refresh();
        std::printf("refresh: %d (%s)\n", result, meaning(result));
        return exitCodeOf(result);
    }
    if (std::strcmp(command, "end") == 0 || std::strcmp(command, "restart") == 0) {
        const bool end = command[0] == 'e';
        const int accepted = end ? PL_EndServer() : PL_Restart();
        std::printf("%s: %s\n", command, accepted ? "accepted by the server" : "not accepted");
        return accepted ? 0 : 1;
    }
    std::fprintf(stderr, "plctl: unknown command '%s' (version, refresh, end, restart)\n",
                 command);
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        const int version = run("version");
        const int refresh = run("refresh");
        return version != 0 ? version : refresh;
    }
    int worst = 0;
    for (int i = 1; i < argc; ++i) {
        const int code = run(argv[i]);
        if (code > worst) worst = code;
    }
    return worst;
}
