// Event queue, handler stack, input modules, routing and delivery, and the waiting calls. All of
// it is process-wide and belongs to the user-interface thread: a sequential program waits in
// WaitEvents, which pumps window messages, delivers queued events to the handler stack and sleeps
// in the system's message wait when there is nothing to do.
#pragma once

#include "event.h"

#include <windows.h>

#include <cstdint>

constexpr int kHandlerStackCapacity = 16;
constexpr int kInputModuleCapacity = 4;

// An input module: filter (0 drops the event), translator of window messages (non-zero: taken),
// and a reset routine called when the queue is flushed.
using EventFilter = int32_t (*)(Event* event);
using MessageTranslator = int32_t (*)(CWnd* owner, ScreenWindow* screen, UINT message,
                                      WPARAM wParam, LPARAM lParam);
using ModuleReset = void (*)();

// Posting, routed as described in events.cpp; each returns the routing result (0 when a post
// found the queue full).
int32_t PostEvent(const Event& event);
int32_t PushEventFront(const Event& event);
int32_t SendEvent(const Event& event, bool stop);
int32_t DeliverEvent(Event* event);

int PushEventHandler(ScreenWindow* screen, EventHandler handler, uint32_t typeMask,
                     intptr_t userValue);
int PopEventHandler(ScreenWindow* screen, uint32_t typeMask);
int AddInputModule(EventFilter filter, MessageTranslator translator, ModuleReset reset);
int RemoveInputModule(EventFilter filter);
// Offers a window message to the translators in table order until one takes it.
int32_t translateInput(ScreenWindow* screen, UINT message, WPARAM wParam, LPARAM lParam);

void CancelEvents(ScreenWindow* screen);
void FlushEvents();
using EventScanner = int32_t (*)(Event* event, intptr_t userValue);
int32_t ScanEvents(EventScanner routine, intptr_t userValue);
int queuedEventCount() noexcept;
// Where the next appended event goes: a change shows that events were appended.
int queuedEventTail() noexcept;
// The queued pointer event of the window, or null.
Event* findQueuedPointerEvent(ScreenWindow* screen) noexcept;
void PostPointerEvent();
// The head event out of the queue (for the waiting calls); false when the queue is empty.
bool takeQueuedEvent(Event& event) noexcept;

int PumpMessages();
int ProcessEvents(int pump);
void WaitEvents(EventHandler handler, intptr_t userValue);
uint32_t WaitForEvent(ScreenWindow* screen, uint32_t typeMask, Event* received);
// The wait handler installed by the innermost WaitEvents (null outside a wait).
EventHandler currentWaitHandler(intptr_t* userValue) noexcept;

int GetKey(ScreenWindow* screen);
ScreenWindow* KeyAvailable(ScreenWindow* screen);
int PushKey(int code, DeliveryState state, ScreenWindow* screen);
int PushKey(int code, ScreenWindow* screen);
int pushRawKey(int code, ScreenWindow* screen);
int PushKeys(const wchar_t* text, ScreenWindow* screen);

// Program-supplied routine called instead of sleeping when a wait has nothing to do.
extern void (*IdleHook)();
// Set by the mouse translator when a pumped message moved the pointer.
void setPointerMoved() noexcept;
