// The window system's state and the calling thread's queue.
#include "windows_state.h"

#include <algorithm>

namespace standin::windows {

namespace {

std::uintptr_t Key(HWND handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Fails what is still queued for a thread that has ended, and forgets its
// windows: no thread is left to run their procedures.
void EndThread(const std::shared_ptr<ThreadQueue>& queue) {
  WindowSystem& system = TheWindowSystem();
  std::lock_guard<std::mutex> lock(system.mutex);
  queue->ended = true;
  // reachedWindow stays false, so each waiting Deliver reports ERROR_INVALID_WINDOW_HANDLE.
  for (auto& message : queue->sent) {
    message->state = SentMessage::State::kDone;
    message->sender->wake.notify_all();
  }
  queue->sent.clear();
  queue->tasks.clear();
  // Handles are collected first because ForgetWindow erases from the map this loop walks.
  std::vector<HWND> owned;
  for (auto& entry : system.windows) {
    if (entry.second.owner == queue) owned.push_back(entry.second.handle);
  }
  for (HWND window : owned) {
    // A collected window may already be gone as the descendant of an earlier one.
    if (system.Find(window) != nullptr) ForgetWindow(system, window);
  }
}

// Holds the calling thread's queue; its end is the thread's end.
class QueueHolder {
 public:
  QueueHolder() = default;
  ~QueueHolder() {
    if (itsQueue != nullptr) EndThread(itsQueue);
  }
  QueueHolder(const QueueHolder&) = delete;
  QueueHolder& operator=(const QueueHolder&) = delete;

  std::shared_ptr<ThreadQueue>& queue() { return itsQueue; }

 private:
  std::shared_ptr<ThreadQueue> itsQueue;
};

thread_local QueueHolder theCurrentQueue;

}  // namespace

// The pointer stays valid until that window is erased, since a std::map does not move its entries
// when others come or go. Hold the lock while using it.
Window* WindowSystem::Find(HWND handle) {
  if (handle == nullptr) return nullptr;
  auto it = windows.find(Key(handle));
  return it == windows.end() ? nullptr : &it->second;
}

// A window's parent must still be in the map, as its record is used without a check.
std::vector<HWND>& WindowSystem::Siblings(const Window& window) {
  if (window.parent == nullptr) return topLevel;
  return Find(window.parent)->children;
}

bool WindowSystem::IsHung(const ThreadQueue& queue, Clock::time_point now) const {
  // At the default threshold a silence of 4999 ms is not yet hung and 5000 ms is; a thread waiting
  // for input never is.
  return !queue.waitingForInput && now - queue.lastCheck >= hungThreshold;
}

WindowSystem& TheWindowSystem() {
  static WindowSystem* const system = new WindowSystem;
  return *system;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  std::shared_ptr<ThreadQueue>& queue = theCurrentQueue.queue();
  if (queue == nullptr) {
    auto made = std::make_shared<ThreadQueue>();
    made->thread = std::this_thread::get_id();
    // Taken only on a thread's first call, so callers must not hold the mutex.
    std::lock_guard<std::mutex> lock(TheWindowSystem().mutex);
    // A new queue starts as just checked; a zero time could make it count as hung at once.
    made->lastCheck = Clock::now();
    queue = std::move(made);
  }
  return queue;
}

void ForgetWindow(WindowSystem& system, HWND window) {
  Window* record = system.Find(window);
  if (record == nullptr) return;
  // A copy, because each child removes itself from record->children as it is forgotten.
  std::vector<HWND> children = record->children;
  for (HWND child : children) ForgetWindow(system, child);
  std::vector<HWND>& siblings = system.Siblings(*record);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  // Comes last: the children needed this record to find their sibling list, and record dangles
  // afterwards.
  system.windows.erase(Key(window));
}

}  // namespace standin::windows
