// What the library does when it leaves a process: after the last FreeLibrary, and at process
// exit. Both run under the loader lock, so neither waits for anything: no thread, no lock, no
// reply of the server.
#pragma once

namespace pl2 {

// The last FreeLibrary. A running listener holds a reference on the library, so no connection
// can be open here any more: only handles are left to close.
void unloadDetach() noexcept;

// At process exit every other thread has gone already, possibly holding a lock of this library
// or in the middle of an exchange: the server is sent the disconnect when the request mutex is
// free at this moment, without waiting for its reply; otherwise its drop rule for silent clients
// lets the client go.
void processExitDetach() noexcept;

} // namespace pl2
