// Whether the server's service is registered, asked of the service control manager on a thread
// of its own. Asked before the first connect, the question slowed that connect down by a few
// milliseconds, and only the menu update, the start-as-service command and the state line read
// the answer, so the main routine asks once it has connected; the answer is posted to the main
// window when it comes. Whoever needs the answer waits for it, all of them
// together at most kServiceAnswerWaitMs from the question; a manager that answers later than that
// is still heard: its answer counts whenever it comes.
#pragma once

#include <windows.h>

enum class ServiceAnswer : int { kPending, kRegistered, kAbsent };

// Starts the question; without a thread the answer is asked for when it is awaited.
void startServiceProbe() noexcept;

// The answer (registered: the service could be opened for execution), waiting for it until
// kServiceAnswerWaitMs after the question was started at the latest; pending while the manager
// has not answered yet.
[[nodiscard]] ServiceAnswer awaitServiceAnswer() noexcept;

inline constexpr DWORD kServiceAnswerWaitMs = 5000;
