// Test API of the stand-in's window system: windows with titles, parents,
// procedures, character sets and owner threads, the owner threads' message
// pumps, and a procedure that records what reaches a window. Part of
// standin_testing.h.
#ifndef LAUNCHSVC_STANDIN_WINDOWS_TESTING_H
#define LAUNCHSVC_STANDIN_WINDOWS_TESTING_H

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "send_call.h"

namespace standin::testing {

// A window to create. It is owned by the thread that creates it: messages
// other threads send to it wait until that thread looks at its queue.
struct WindowOptions {
  std::string title;            // in the ANSI code page (UTF-8)
  HWND parent = nullptr;        // a new child goes below its existing siblings
  WNDPROC procedure = nullptr;  // DefWindowProcA (DefWindowProcW) when null
  // A Unicode window, as one of a class registered with RegisterClassW: its
  // procedure takes its messages in UTF-16, and text-bearing ones sent with
  // the A functions are translated for it (and the other way round for an
  // ANSI window), as SetWindowLongPtrA or W make a window ANSI or Unicode.
  bool unicode = false;
  // A window of another process: its title is read without a message, its
  // procedure can be neither read nor replaced (ERROR_ACCESS_DENIED), and
  // WM_COPYDATA reaches it as a copy of the data.
  bool otherProcess = false;
  // The handle to give the window instead of a new one, as the system may
  // hand out a destroyed window's handle again. Must not be in use.
  HWND handle = nullptr;
};

// Creates the window, owned by the calling thread; null (and the last
// error set) when the parent does not exist or the handle is in use.
HWND CreateTestWindow(const WindowOptions& options);

// The calling thread's pump: runs the messages other threads have sent to
// its windows so far and returns how many. WaitAndPumpMessage waits, ready
// for input, up to timeoutMs for one message and runs it; false when none
// came.
int PumpMessages();
bool WaitAndPumpMessage(DWORD timeoutMs);

// How long an owner thread may go without looking at its queue, while not
// waiting for messages, before SMTO_ABORTIFHUNG treats it as hung (the
// system's 5000 ms by default).
void SetHungThreshold(DWORD milliseconds);

// A thread with a message loop: it owns the windows it creates, runs the
// messages sent to them and the work given to it, and waits for messages
// in between. Ending it destroys the windows it still owns (with their
// WM_DESTROY and WM_NCDESTROY) on the thread, then ends the thread.
class WindowThread {
 public:
  WindowThread();
  ~WindowThread();
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  HWND Create(const WindowOptions& options);
  // Runs the work on the thread and waits until it is done. While work runs
  // the thread does not look at its queue.
  void Run(const std::function<void()>& work);
  // Hands the work to the thread and returns at once.
  void Start(std::function<void()> work);
  // Waits until the thread has run everything given and sent to it and
  // waits for messages.
  void WaitUntilIdle();
  std::thread::id id() const;

  struct State;

 private:
  std::shared_ptr<State> itsState;
  std::thread itsThread;
};

// Runs the action on the calling thread just before the next change of the
// window's procedure (SetWindowLongPtrA with GWLP_WNDPROC) takes effect, as
// another thread could get in between two steps of the caller. Once.
void BeforeNextProcedureChange(HWND window, std::function<void()> action);

// A window procedure that records every message and answers the result
// set for its window, or DefWindowProcA's answer when none is set; the W
// one is a Unicode window's, answering with DefWindowProcW.
LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK RecordingWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct RecordedMessage {
  HWND window = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::thread::id thread;  // the thread the procedure ran on
  // WM_COPYDATA: the data as the procedure saw it.
  ULONG_PTR code = 0;
  DWORD size = 0;
  bool dataIsNull = true;
  std::string data;  // size bytes from the data pointer
};

// What reached the window through RecordingWindowProc, in order.
std::vector<RecordedMessage> RecordedMessages(HWND window);
// Every message RecordingWindowProc recorded, for any window.
std::vector<RecordedMessage> AllRecordedMessages();
void SetRecordingResult(HWND window, LRESULT result);

// Every call of SendMessageTimeoutA, SendMessageA and SendMessageW, in order
// (send_call.h).
using windows::SendCall;
std::vector<SendCall> SendCalls();

// Clears the recordings, the recorded results and the send calls, and puts
// the hung threshold back. Windows are left as they are.
void ResetWindowRecords();

}  // namespace standin::testing

#endif
