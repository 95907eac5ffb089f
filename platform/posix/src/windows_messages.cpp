// Sending messages: at once on the window's own thread, otherwise through
// the owner's queue, with the sender answering messages sent to its own
// windows while it waits (unless SMTO_BLOCK).
#include <algorithm>

#include "support_hooks.h"
#include "windows_state.h"
#include "windows_translation.h"

namespace standin::windows {

namespace {

// The receiver's copy of a WM_COPYDATA message's data.
void CopyData(SentMessage& message) {
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.lParam);
  if (message.message != WM_COPYDATA || data == nullptr) return;
  message.copy = *data;
  if (data->lpData != nullptr) {
    message.payload.assign(static_cast<const char*>(data->lpData), data->cbData);
    // Points into this very message, so a SentMessage must stay at one address once filled;
    // Deliver holds it through a shared_ptr and never moves it.
    message.copy.lpData = message.payload.data();
  }
  message.lParam = reinterpret_cast<LPARAM>(&message.copy);
}

// Takes back a message that nobody has started, so its procedure never runs after the sender gave
// up. The lock must be held, as the state and the owner's queue are both read and changed.
void Withdraw(const std::shared_ptr<SentMessage>& message, ThreadQueue& owner) {
  if (message->state != SentMessage::State::kQueued) return;  // running: its answer is dropped
  owner.sent.erase(std::remove(owner.sent.begin(), owner.sent.end(), message), owner.sent.end());
  message->state = SentMessage::State::kDone;
}

SendOutcome Failed(DWORD error) {
  SendOutcome outcome;
  outcome.error = error;
  return outcome;
}

}  // namespace

void RunOneSent(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  WindowSystem& system = TheWindowSystem();
  // This reference keeps the message and its copied data alive while the procedure runs, even if
  // the sender times out and returns meanwhile.
  std::shared_ptr<SentMessage> message = queue.sent.front();
  queue.sent.pop_front();
  message->state = SentMessage::State::kRunning;
  queue.lastCheck = Clock::now();
  // The window is looked up now, not when the message was sent, as it may have gone since. Then
  // the procedure is empty, CallProcedure gives 0, and reachedWindow stays false, which Deliver
  // turns into ERROR_INVALID_WINDOW_HANDLE.
  Window* window = system.Find(message->window);
  Procedure procedure = window != nullptr ? window->procedure : Procedure{};

  // The procedure may send messages or change windows itself, which takes this non-recursive mutex
  // again. It was copied above because the window's record can be erased while the lock is open.
  lock.unlock();
  LRESULT result = CallProcedure(procedure, message->unicode, message->window, message->message,
                                 message->wParam, message->lParam);
  lock.lock();

  // The pointer is only compared with null here; its record may no longer exist.
  message->reachedWindow = window != nullptr;
  message->result = result;
  message->state = SentMessage::State::kDone;
  // A sender waits on its own queue's condition variable, which also signals messages sent to it.
  message->sender->wake.notify_all();
  queue.lastCheck = Clock::now();
}

SendOutcome Deliver(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                    std::optional<DWORD> timeout, bool unicode) {
  WindowSystem& system = TheWindowSystem();
  // Must come before the lock: on a thread's first call CurrentQueue takes the same mutex and
  // would deadlock.
  std::shared_ptr<ThreadQueue> self = CurrentQueue();
  std::unique_lock<std::mutex> lock(system.mutex);
  Window* window = system.Find(handle);
  if (window == nullptr) return Failed(ERROR_INVALID_WINDOW_HANDLE);

  // A direct call, so the flags and the time-out play no part.
  if (window->owner == self) {
    Procedure procedure = window->procedure;
    lock.unlock();
    SendOutcome outcome;
    outcome.delivered = true;
    outcome.result = CallProcedure(procedure, unicode, handle, message, wParam, lParam);
    return outcome;
  }

  std::shared_ptr<ThreadQueue> owner = window->owner;
  Clock::time_point now = Clock::now();
  bool abortIfHung = (flags & SMTO_ABORTIFHUNG) != 0;
  if (abortIfHung && system.IsHung(*owner, now)) return Failed(ERROR_TIMEOUT);

  auto sent = std::make_shared<SentMessage>();
  sent->window = handle;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->unicode = unicode;
  sent->sender = self;
  CopyData(*sent);
  owner->sent.push_back(sent);
  owner->wake.notify_all();

  std::optional<Clock::time_point> deadline;
  // Counted from before the message was queued. A time-out of 0 expires on the first pass that
  // finds neither an answer nor an incoming message to run.
  if (timeout) deadline = now + std::chrono::milliseconds(*timeout);
  for (;;) {
    // Tested before the deadline, so an answer that is already there wins over a time-out reached
    // at the same moment.
    if (sent->state == SentMessage::State::kDone) {
      if (!sent->reachedWindow) return Failed(ERROR_INVALID_WINDOW_HANDLE);
      SendOutcome outcome;
      outcome.delivered = true;
      outcome.result = sent->result;
      return outcome;
    }
    // Without this, two threads sending to each other would both wait for good. Running a message
    // releases the lock, so the loop starts over and looks at the state again.
    if ((flags & SMTO_BLOCK) == 0 && !self->sent.empty()) {
      RunOneSent(lock, *self);
      continue;
    }
    now = Clock::now();
    bool queued = sent->state == SentMessage::State::kQueued;
    // Hanging ends the wait only while the message is still queued; once the procedure has
    // started, only the deadline does.
    if ((deadline && now >= *deadline) || (abortIfHung && queued && system.IsHung(*owner, now))) {
      Withdraw(sent, *owner);
      return Failed(ERROR_TIMEOUT);
    }
    // Wake for the answer, a message to answer, the time-out, or the moment
    // the owner would count as hung.
    std::optional<Clock::time_point> wakeAt = deadline;
    if (abortIfHung && queued && !owner->waitingForInput) {
      // With a threshold of 5000 ms, an owner that last looked 3000 ms ago and a time-out of 10000
      // ms, this wakes after 2000 ms. If the owner has looked again by then, the next pass works
      // out a later moment.
      Clock::time_point hungAt = owner->lastCheck + system.hungThreshold;
      if (!wakeAt || hungAt < *wakeAt) wakeAt = hungAt;
    }
    if (wakeAt) {
      self->wake.wait_until(lock, *wakeAt);
    } else {
      // Ends also when the owner's thread does: EndThread marks its queued messages done and
      // notifies their senders.
      self->wake.wait(lock);
    }
  }
}

}  // namespace standin::windows

using standin::windows::Deliver;
using standin::windows::SendOutcome;

extern "C" LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam,
                                              UINT fuFlags, UINT uTimeout, PDWORD_PTR lpdwResult) {
  standin::support::SendCalled(
      {hWnd, Msg, wParam, lParam, true, fuFlags, uTimeout, lpdwResult != nullptr});
  SendOutcome outcome = Deliver(hWnd, Msg, wParam, lParam, fuFlags, uTimeout);
  if (!outcome.delivered) {
    SetLastError(outcome.error);
    return 0;
  }
  // The procedure's answer goes out only here; the return value tells just whether the message was
  // delivered.
  if (lpdwResult != nullptr) *lpdwResult = static_cast<DWORD_PTR>(outcome.result);
  return TRUE;
}

namespace {

// A return of 0 can be a failure or the procedure's own answer; the last error is set here only
// for a failure.
LRESULT Send(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, bool unicode) {
  standin::support::SendCalled({hWnd, Msg, wParam, lParam, false, 0, 0, true, unicode});
  SendOutcome outcome = Deliver(hWnd, Msg, wParam, lParam, SMTO_NORMAL, std::nullopt, unicode);
  if (!outcome.delivered) {
    SetLastError(outcome.error);
    return 0;
  }
  return outcome.result;
}

}  // namespace

extern "C" LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Send(hWnd, Msg, wParam, lParam, false);
}

extern "C" LRESULT WINAPI SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return Send(hWnd, Msg, wParam, lParam, true);
}
