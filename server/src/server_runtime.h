// One running server: its options, its instance mutex, its shared objects, the clients, the record
// shared by the request loop and the control channel, and the stop signal. Console mode and
// service mode both drive one of these.
#pragma once

#include "alive_ticker.h"
#include "client_table.h"
#include "control_channel.h"
#include "instance_mutex.h"
#include "mutex_faults.h"
#include "options.h"
#include "request_book.h"
#include "request_handler.h"
#include "server_objects.h"
#include "unique_handle.h"

#include <windows.h>

#include <mutex>

namespace plserver {

class ServerRuntime {
  public:
    explicit ServerRuntime(const ServerOptions& options);
    ServerRuntime(const ServerRuntime&) = delete;
    ServerRuntime& operator=(const ServerRuntime&) = delete;
    ~ServerRuntime() { shutdown(); }

    // Takes the instance mutex, creates the objects, sets serverUp, starts the alive ticker, opens
    // the control channel and runs the --fault lines.
    // Returns an exit code of reference_server.h; on failure it has said why on stderr.
    int start();
    // Serves requests until something asks to stop; returns the exit code.
    int serve();
    // Safe from any thread, a console control handler or the service control handler.
    void requestStop() noexcept;
    // Stops the channel and the helpers, tells the clients, clears serverUp and closes the objects.
    // Idempotent.
    void shutdown() noexcept;

    // Used by the request loop.
    [[nodiscard]] HANDLE stopEvent() const noexcept { return stopEvent_.get(); }
    [[nodiscard]] ServerObjects& objects() noexcept { return objects_; }
    [[nodiscard]] RequestHandler& handler() noexcept { return handler_; }
    [[nodiscard]] bool verbose() const noexcept { return options_.verbose; }
    // Drops the clients, closes the objects, pauses and makes them again; false when they could not
    // be made again.
    bool restartObjects() noexcept;

    // Used by the control commands.
    [[nodiscard]] RequestBook& book() noexcept { return book_; }
    [[nodiscard]] MutexFaults& mutexFaults() noexcept { return mutexFaults_; }
    [[nodiscard]] ClientTable& clients() noexcept { return clients_; }
    [[nodiscard]] AliveTicker& aliveTicker() noexcept { return aliveTicker_; }
    [[nodiscard]] const char* mutexName() const noexcept;
    // Writes serverUp; 0 holds it there (a fault) until 1 is written. False while the objects are
    // closed (during a restart).
    bool setServerUp(std::uint32_t value) noexcept;

  private:
    DWORD createObjects() noexcept;
    // Rewrites serverUp as it should stand: 1 while serving, 0 while held down.
    void assertServerUp() noexcept;
    // Clients first: they learn of the loss from alive = 0 as well as from serverUp = 0.
    void closeObjects() noexcept;

    ServerOptions options_;
    plwin::UniqueHandle stopEvent_;
    InstanceMutex instance_;
    RequestBook book_;
    ClientTable clients_;
    RequestHandler handler_;
    // Guards objects_ against the control thread while the request loop closes or makes them.
    std::mutex objectsLock_;
    ServerObjects objects_;
    // Set by the control line "up 0", guarded by objectsLock_.
    bool heldDown_ = false;
    MutexFaults mutexFaults_;
    AliveTicker aliveTicker_;
    ControlChannel channel_;
};

} // namespace plserver
