// Detached threads with a chosen stack size, for CreateThread and for the
// threads that run console control handlers.
#include "thread_start.h"

#include <pthread.h>

#include <cerrno>

#include <memory>
#include <new>

namespace {

// Entry point handed to pthread_create; argument is the heap copy of the body made by
// StartDetachedThread, and this thread owns it from here on.
extern "C" void* RunBody(void* argument) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(argument));
  (*body)();
  return nullptr;
}

// Remembers what pthread_attr_init returned, so that Configure reports a failed init and the
// destructor destroys only attributes that were initialized.
class ThreadAttributes {
 public:
  ThreadAttributes() { itsError = pthread_attr_init(&itsAttributes); }
  ~ThreadAttributes() {
    if (itsError == 0) pthread_attr_destroy(&itsAttributes);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  int Configure(std::size_t stackSize) {
    if (itsError != 0) return itsError;
    int error = pthread_attr_setstacksize(&itsAttributes, stackSize);
    if (error != 0) return error;
    return pthread_attr_setdetachstate(&itsAttributes, PTHREAD_CREATE_DETACHED);
  }
  const pthread_attr_t* get() const { return &itsAttributes; }

 private:
  pthread_attr_t itsAttributes;
  int itsError;
};

}  // namespace

namespace standin {

int StartDetachedThread(std::size_t stackSize, std::function<void()> body) {
  ThreadAttributes attributes;
  int error = attributes.Configure(stackSize);
  if (error != 0) return error;
  // The body goes on the heap because this frame may be gone before the new thread reads it.
  auto* owned = new (std::nothrow) std::function<void()>(std::move(body));
  if (owned == nullptr) return EAGAIN;
  pthread_t thread;
  error = pthread_create(&thread, attributes.get(), RunBody, owned);
  // Ownership stays here only on failure. After a success RunBody may already have freed the body,
  // so owned must not be touched.
  if (error != 0) delete owned;
  return error;
}

}  // namespace standin
