// Whether the server serves, looked at without starting anything: the automatic reconnect asks
// this before it lets the client library connect, because the library's connect path starts the
// service when the server's objects are missing, and a service that someone stopped must stay
// stopped until a user asks for it.
#pragma once

// True when the request area and both request events exist (with the global prefix or without
// it, as the library finds them) and the request area says the server is up.
[[nodiscard]] bool serverIsUp() noexcept;
