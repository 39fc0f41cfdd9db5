// Load process for the concurrency test: as client number N, runs T threads of I echo requests
// each and checks that every answer is its own. Exit code 0 when all were right.
#include "exchange.h"
#include "client_state.h"
#include "reference_server.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: exchange_load <client number> <threads> <iterations>\n");
        return 2;
    }
    const auto clientNo = static_cast<std::uint32_t>(std::atoi(argv[1]));
    const int threads = std::atoi(argv[2]);
    const int iterations = std::atoi(argv[3]);
    pl2::state.clientNo = clientNo;
    const auto key = static_cast<std::uint8_t>(clientNo * 7 + 1);

    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < iterations; ++i) {
                const std::int32_t param = (t << 16) | i;
                std::uint8_t in[64], out[64];
                for (int b = 0; b < 64; ++b) in[b] = static_cast<std::uint8_t>(param * 13 + b);
                const std::int32_t result =
                    pl2::exchange(in, sizeof in, out, sizeof out, plserver::kCmdEcho, param);
                bool right = result == param * 31 + static_cast<std::int32_t>(clientNo);
                for (int b = 0; b < 64; ++b) right = right && (out[b] ^ key) == in[b];
                if (!right && failures.fetch_add(1) == 0)
                    std::fprintf(stderr, "client %u thread %d request %d: result %d\n", clientNo, t,
                                 i, result);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return failures == 0 ? 0 : 1;
}
