// A thread with a message loop, for tests: it owns windows, runs what other
// threads send to them and the work it is given.
#include <future>

#include "standin_testing.h"
#include "windows_state.h"

namespace standin::testing {

using windows::Clock;
using windows::TheWindowSystem;
using windows::ThreadQueue;
using windows::WindowSystem;

// Shares a queue between a looping thread and the threads that hand it work, guarded by the window
// system's mutex. The constructor waits until Loop has published the queue, so the other methods
// use it without a check. Start queues a task and wakes the loop, Run also waits for the task to
// finish, and WaitUntilIdle waits until the loop sleeps with nothing queued. The destructor sets
// stop; the loop then drains its messages and tasks, destroys its windows and ends.
struct WindowThread::State {
  std::condition_variable started;
  std::condition_variable idle;
  std::shared_ptr<ThreadQueue> queue;
  bool stop = false;
};

namespace {

// The windows the queue's thread owns whose parent it does not own: each
// takes its owned descendants with it.
std::vector<HWND> OwnedRoots(WindowSystem& system, const std::shared_ptr<ThreadQueue>& queue) {
  std::vector<HWND> roots;
  for (auto& entry : system.windows) {
    const windows::Window& window = entry.second;
    if (window.owner != queue) continue;
    const windows::Window* parent = system.Find(window.parent);
    if (parent == nullptr || parent->owner != queue) roots.push_back(window.handle);
  }
  return roots;
}

void Loop(const std::shared_ptr<WindowThread::State>& state) {
  std::shared_ptr<ThreadQueue> queue = windows::CurrentQueue();
  WindowSystem& system = TheWindowSystem();
  std::unique_lock<std::mutex> lock(system.mutex);
  state->queue = queue;
  state->started.notify_all();
  for (;;) {
    if (!queue->sent.empty()) {
      windows::RunOneSent(lock, *queue);
      continue;
    }
    if (!queue->tasks.empty()) {
      // Moved out of the queue and run unlocked, because a task may take the same mutex, as
      // CreateTestWindow does.
      std::function<void()> task = std::move(queue->tasks.front());
      queue->tasks.pop_front();
      lock.unlock();
      task();
      lock.lock();
      queue->lastCheck = Clock::now();
      continue;
    }
    if (state->stop) break;
    queue->waitingForInput = true;
    state->idle.notify_all();
    // Needs no predicate: a spurious wakeup just goes round the loop, which checks everything
    // again. The mutex is held from those checks until the wait begins, so no notification falls
    // between them.
    queue->wake.wait(lock);
    queue->waitingForInput = false;
    queue->lastCheck = Clock::now();
  }
  std::vector<HWND> roots = OwnedRoots(system, queue);
  lock.unlock();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyWindow(*it);
}

}  // namespace

WindowThread::WindowThread() : itsState(std::make_shared<State>()) {
  itsThread = std::thread(Loop, itsState);
  std::unique_lock<std::mutex> lock(TheWindowSystem().mutex);
  itsState->started.wait(lock, [this] { return itsState->queue != nullptr; });
}

WindowThread::~WindowThread() {
  {
    std::lock_guard<std::mutex> lock(TheWindowSystem().mutex);
    itsState->stop = true;
    itsState->queue->wake.notify_all();
  }
  itsThread.join();
}

HWND WindowThread::Create(const WindowOptions& options) {
  HWND window = nullptr;
  Run([&] { window = CreateTestWindow(options); });
  return window;
}

void WindowThread::Run(const std::function<void()>& work) {
  // On the window thread itself, queueing and waiting would deadlock, since the loop couldn't
  // reach the task before this call returned.
  if (std::this_thread::get_id() == id()) {
    work();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  Start([&] {
    work();
    done.set_value();
  });
  finished.wait();
}

void WindowThread::Start(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(TheWindowSystem().mutex);
  itsState->queue->tasks.push_back(std::move(work));
  itsState->queue->wake.notify_all();
}

void WindowThread::WaitUntilIdle() {
  std::unique_lock<std::mutex> lock(TheWindowSystem().mutex);
  const ThreadQueue& queue = *itsState->queue;
  // The queues are checked as well because waitingForInput stays true until the woken loop retakes
  // the lock; a task queued just before would otherwise pass for idleness.
  itsState->idle.wait(
      lock, [&] { return queue.waitingForInput && queue.sent.empty() && queue.tasks.empty(); });
}

std::thread::id WindowThread::id() const { return itsThread.get_id(); }

}  // namespace standin::testing
