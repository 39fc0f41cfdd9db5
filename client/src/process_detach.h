// What the library does when it leaves a process: after the application's last FreeLibrary, and
// at process exit. Both run under the loader lock, so neither waits for a thread to end.
#pragma once

namespace pl2 {

// The application's last FreeLibrary: disconnect as PL_UnInit would, with the listener ended
// before any of the library's code goes.
void unloadDisconnect() noexcept;

// At process exit every other thread has gone already, possibly holding a lock of this library
// or in the middle of an exchange: only the server is told, and nothing is closed.
void processExitDisconnect() noexcept;

} // namespace pl2
