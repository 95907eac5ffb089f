// The stand-in's window system: windows, the threads that own them and the
// messages sent between threads. Internal to the library.
#ifndef LAUNCHSVC_STANDIN_WINDOWS_STATE_H
#define LAUNCHSVC_STANDIN_WINDOWS_STATE_H

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace standin::windows {

using Clock = std::chrono::steady_clock;

struct SentMessage;

// The message side of one thread: the messages other threads sent to its
// windows, waiting for the thread to look at its queue.
struct ThreadQueue {
  std::thread::id thread;
  std::deque<std::shared_ptr<SentMessage>> sent;
  // Work a window thread of the test API runs between messages.
  std::deque<std::function<void()>> tasks;
  std::condition_variable wake;
  // When the thread last looked at its queue, and whether it is blocked
  // waiting for messages now: the two make up whether it responds.
  Clock::time_point lastCheck;
  bool waitingForInput = false;
  bool ended = false;
};

// A window procedure and the character set it takes its messages in.
struct Procedure {
  WNDPROC function = nullptr;
  bool unicode = false;
};

struct Window {
  HWND handle = nullptr;
  std::string title;  // in the ANSI code page (UTF-8)
  HWND parent = nullptr;
  std::vector<HWND> children;  // z order, top first
  // Its character set is the window's (IsWindowUnicode).
  Procedure procedure;
  LONG_PTR userData = 0;
  bool otherProcess = false;
  bool destroying = false;
  std::shared_ptr<ThreadQueue> owner;
};

// One message sent to a window of another thread.
struct SentMessage {
  enum class State { kQueued, kRunning, kDone };

  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool unicode = false;  // sent with a W function
  // WM_COPYDATA: the receiver gets its own copy of the data, as a receiver
  // in another process does.
  COPYDATASTRUCT copy{};
  std::string payload;

  std::shared_ptr<ThreadQueue> sender;
  State state = State::kQueued;
  bool reachedWindow = false;
  LRESULT result = 0;
};

// Everything above, behind one lock. Never destroyed: threads and other
// libraries may still call in while the process ends.
struct WindowSystem {
  std::mutex mutex;
  std::map<std::uintptr_t, Window> windows;
  std::vector<HWND> topLevel;  // z order, top first
  std::uintptr_t nextHandle = 0x10010;
  Clock::duration hungThreshold = std::chrono::milliseconds(5000);
  // The procedures the functions of one character set have handed out as
  // handles, a handle's number being its place here. Kept for the life of
  // the process, as the system keeps them.
  std::vector<Procedure> procedureHandles;

  Window* Find(HWND handle);
  // The list a window sits in: its parent's children, or the top level.
  std::vector<HWND>& Siblings(const Window& window);
  bool IsHung(const ThreadQueue& queue, Clock::time_point now) const;
};

WindowSystem& TheWindowSystem();

// The calling thread's queue, made on first use and ended with the thread.
std::shared_ptr<ThreadQueue> CurrentQueue();

// What a send came to.
struct SendOutcome {
  bool delivered = false;
  DWORD error = ERROR_SUCCESS;
  LRESULT result = 0;
};

// Sends a message, given in one character set (unicode: by a W function),
// and waits for its answer: the procedure runs at once on the window's own
// thread, otherwise the owner runs it when it looks at its queue. No
// time-out when timeout is empty.
SendOutcome Deliver(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                    std::optional<DWORD> timeout, bool unicode = false);

// Runs the oldest message sent to the queue's thread; the lock is released
// while the procedure runs. The queue must have one.
void RunOneSent(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

// Removes a window and its descendants from the system without messages,
// as when their thread has ended. The lock must be held.
void ForgetWindow(WindowSystem& system, HWND window);

}  // namespace standin::windows

#endif
