// What a program sends to the trace console: the window title it looks for and the two messages.
// Free of windows.h so tests and other tools can share the numbers.
#pragma once

namespace tracecon {

inline constexpr wchar_t kDefaultTitle[] = L"StdOut1";
inline constexpr wchar_t kWindowClass[] = L"Pellorin2.TraceConsole";

// WM_USER + 200: eight bytes of a line, bytes 0..3 in wParam and 4..7 in lParam, little-endian.
inline constexpr unsigned kMessageChunk = 0x0400 + 200;
// WM_USER + 201: the console answers non-zero when it takes text.
inline constexpr unsigned kMessageReady = 0x0400 + 201;

} // namespace tracecon
