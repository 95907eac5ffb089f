/*
 * Keeps the process's VM and checks the JNI calls made on it. A thread's state is created on its
 * first attachment and afterwards only marked attached or detached, so its env address stays valid
 * for Enter to look up. One mutex guards the thread list and the destroyed flag, another the lent
 * buffers; no method here holds both. Classes must be in the catalog before Throw or NewThrowable
 * can use them.
 */
#include "Vm.h"

#include <algorithm>

#include "InvokeInterface.h"
#include "NativeInterface.h"
#include "Text.h"

namespace jnidouble {
namespace {

// Lives as long as the process, as a real JVM does: a thread still blocked
// in main when the process ends must not meet a destroyed VM.
Vm* gVm = nullptr;

std::string CallOn(const char* theCall, const std::string& theWhat) {
  return std::string(theCall) + " " + theWhat;
}

}  // namespace

// The thread_local is initialised on a thread's first call, so the first thread to ask gets 1 and
// keeps it. Numbers are not reused after a thread ends.
int ThisThreadNumber() {
  static std::atomic<int> theLastNumber{0};
  thread_local const int number = ++theLastNumber;
  return number;
}

// Members are initialised in declaration order: the options and the heap must precede the classes,
// which use both. The class list is read from itsOptions because theOptions has already been moved
// from.
Vm::Vm(VmOptions theOptions)
    : itsOptions(std::move(theOptions)), itsHandle(), itsClasses(itsHeap, itsOptions.classes) {
  itsHandle.functions = &InvokeTable();
}

ThreadState& Vm::AttachCurrentThread(const std::string& theName, bool& theAlready) {
  std::lock_guard<std::mutex> lock(itsThreadMutex);
  int self = ThisThreadNumber();
  for (const std::unique_ptr<ThreadState>& thread : itsThreads) {
    if (thread->attached && thread->threadId == self) {
      theAlready = true;
      return *thread;
    }
  }
  theAlready = false;
  // A thread attached again gets its former state, cleared: a thread that
  // attaches and detaches over and over keeps one.
  for (const std::unique_ptr<ThreadState>& thread : itsThreads) {
    // Only a detached state can match here, as the loop above returned any attached one. An empty
    // name keeps the former name.
    if (thread->threadId == self) {
      thread->attached = true;
      thread->pendingException = nullptr;
      if (!theName.empty()) thread->name = theName;
      return *thread;
    }
  }
  // Each state is allocated on its own, so its env does not move when the vector grows.
  auto thread = std::make_unique<ThreadState>();
  thread->env.functions = &NativeTable();
  thread->threadId = self;
  // The counter advances only for unnamed threads: the first is "Thread-0", whatever its threadId.
  thread->name = theName.empty() ? "Thread-" + std::to_string(itsNextThreadNumber++) : theName;
  itsThreads.push_back(std::move(thread));
  return *itsThreads.back();
}

ThreadState* Vm::CurrentThread() {
  std::lock_guard<std::mutex> lock(itsThreadMutex);
  int self = ThisThreadNumber();
  for (const std::unique_ptr<ThreadState>& thread : itsThreads) {
    if (thread->attached && thread->threadId == self) return thread.get();
  }
  return nullptr;
}

bool Vm::DetachCurrentThread() {
  std::lock_guard<std::mutex> lock(itsThreadMutex);
  int self = ThisThreadNumber();
  for (const std::unique_ptr<ThreadState>& thread : itsThreads) {
    if (thread->attached && thread->threadId == self) {
      // The entry is kept rather than erased; Enter needs it to name the thread in a late call's
      // fault.
      thread->attached = false;
      thread->pendingException = nullptr;
      itsThreadDetached.notify_all();
      return true;
    }
  }
  return false;
}

int Vm::OtherAttachedThreads() {
  std::lock_guard<std::mutex> lock(itsThreadMutex);
  int self = ThisThreadNumber();
  return static_cast<int>(std::count_if(itsThreads.begin(), itsThreads.end(),
                                        [self](const std::unique_ptr<ThreadState>& thread) {
                                          return thread->attached && thread->threadId != self;
                                        }));
}

// The condition is tested before the first wait, so with no other thread attached this returns
// true at once. The lock is released while waiting, which lets DetachCurrentThread change the
// flags, and the result is the condition's value when the wait ends.
bool Vm::WaitForOtherThreadsToDetach(std::chrono::milliseconds theLimit) {
  std::unique_lock<std::mutex> lock(itsThreadMutex);
  int self = ThisThreadNumber();
  return itsThreadDetached.wait_for(lock, theLimit, [this, self]() {
    return std::none_of(itsThreads.begin(), itsThreads.end(),
                        [self](const std::unique_ptr<ThreadState>& thread) {
                          return thread->attached && thread->threadId != self;
                        });
  });
}

// The checks build on each other: an env must be found before its state can be read, and be
// attached before its owner is compared with the caller. A pending exception only warns, and the
// call goes on.
ThreadState& Vm::Enter(JNIEnv* theEnv, const char* theCall, WhilePending theRule) {
  ThreadState* state = nullptr;
  {
    std::lock_guard<std::mutex> lock(itsThreadMutex);
    if (itsDestroyed) Fault(CallOn(theCall, "after DestroyJavaVM"));
    for (const std::unique_ptr<ThreadState>& thread : itsThreads) {
      // Only addresses are compared, so a foreign pointer is never dereferenced.
      if (&thread->env == theEnv) state = thread.get();
    }
  }
  if (state == nullptr) Fault(CallOn(theCall, "through a JNIEnv the double never handed out"));
  if (!state->attached) {
    Fault(CallOn(theCall, "through the JNIEnv of thread " + state->name + " after it detached"));
  }
  if (state->threadId != ThisThreadNumber()) {
    Fault(CallOn(theCall, "on thread " + std::to_string(ThisThreadNumber()) +
                              " through the JNIEnv of thread " + state->name));
  }
  if (theRule == WhilePending::kWarn && state->pendingException != nullptr) {
    Warn(CallOn(theCall, "called with an exception pending"));
  }
  return *state;
}

void Vm::MarkDestroyed() {
  std::lock_guard<std::mutex> lock(itsThreadMutex);
  itsDestroyed = true;
}

bool Vm::IsDestroyed() {
  std::lock_guard<std::mutex> lock(itsThreadMutex);
  return itsDestroyed;
}

bool Vm::ExceptionPendingHere() {
  ThreadState* thread = CurrentThread();
  return thread != nullptr && thread->pendingException != nullptr;
}

// Gathers the roots under each mutex in turn and releases both before the heap runs. A thread with
// nothing pending contributes a null root.
void Vm::CollectGarbage() {
  std::vector<const Object*> roots;
  {
    std::lock_guard<std::mutex> lock(itsThreadMutex);
    for (const std::unique_ptr<ThreadState>& thread : itsThreads) {
      roots.push_back(thread->pendingException);
    }
  }
  {
    std::lock_guard<std::mutex> lock(itsBufferMutex);
    for (const auto& buffer : itsBuffers) roots.push_back(buffer.second->owner);
  }
  itsHeap.CollectGarbage(roots);
}

// The address of the copied characters is both what the caller gets and the key for TakeBack. The
// closing zero also gives an empty string storage, and so an address, of its own.
const jchar* Vm::LendChars(const StringObject& theString) {
  auto buffer = std::make_unique<LentBuffer>();
  buffer->owner = &theString;
  buffer->chars.assign(theString.chars.begin(), theString.chars.end());
  buffer->chars.push_back(0);
  const jchar* data = buffer->chars.data();
  std::lock_guard<std::mutex> lock(itsBufferMutex);
  itsBuffers[data] = std::move(buffer);
  return data;
}

const char* Vm::LendUtfChars(const StringObject& theString) {
  auto buffer = std::make_unique<LentBuffer>();
  buffer->owner = &theString;
  buffer->utf = ModifiedUtf8FromUtf16(theString.chars);
  // The address is taken once the text is in place. Moving the unique_ptr into the map leaves the
  // LentBuffer where it is, so even a short string stored inside the object keeps this address.
  const char* data = buffer->utf.c_str();
  std::lock_guard<std::mutex> lock(itsBufferMutex);
  itsBuffers[data] = std::move(buffer);
  return data;
}

// Every loan has its own entry, so a string lent twice must be returned twice. A buffer offered
// for another string stays lent, and returning one a second time gives false.
bool Vm::TakeBack(const StringObject& theString, const void* theBuffer) {
  std::lock_guard<std::mutex> lock(itsBufferMutex);
  auto found = itsBuffers.find(theBuffer);
  if (found == itsBuffers.end() || found->second->owner != &theString) return false;
  itsBuffers.erase(found);
  return true;
}

std::size_t Vm::BuffersLentOut() {
  std::lock_guard<std::mutex> lock(itsBufferMutex);
  return itsBuffers.size();
}

void Vm::Throw(ThreadState& theThread, const char* theClassName, std::u16string theMessage) {
  Throw(theThread, theClassName, std::move(theMessage), nullptr);
}

// Replaces any exception already pending on the thread. An unknown class name is a fault, not a
// Java exception.
void Vm::Throw(ThreadState& theThread, const char* theClassName, std::u16string theMessage,
               ThrowableObject* theCause) {
  ClassObject* cls = itsClasses.Find(theClassName);
  if (cls == nullptr) Fault(std::string("no class ") + theClassName + " to throw");
  theThread.pendingException = itsHeap.New<ThrowableObject>(cls, std::move(theMessage), theCause);
}

// The result is not made pending, so CollectGarbage does not count it among the roots it gathers
// from threads.
ThrowableObject* Vm::NewThrowable(const char* theClassName, std::u16string theMessage) {
  ClassObject* cls = itsClasses.Find(theClassName);
  if (cls == nullptr) Fault(std::string("no class ") + theClassName + " to make");
  return itsHeap.New<ThrowableObject>(cls, std::move(theMessage));
}

Vm* TheVm() { return gVm; }

// Meant to be called once: a second call would redirect gVm, and VmOf would then refuse the first
// VM's handle.
Vm& MakeVm(VmOptions theOptions) {
  gVm = new Vm(std::move(theOptions));
  return *gVm;
}

// The null test comes first because Handle needs a VM; before MakeVm every JavaVM pointer is
// refused.
Vm& VmOf(JavaVM* theVm, const char* theCall) {
  if (gVm == nullptr || theVm != gVm->Handle()) {
    Fault(std::string(theCall) + " given a JavaVM the double never handed out");
  }
  return *gVm;
}

}  // namespace jnidouble
