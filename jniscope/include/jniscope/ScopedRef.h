// A local or global JNI reference deleted when its scope ends.
#ifndef JNISCOPE_SCOPEDREF_H
#define JNISCOPE_SCOPEDREF_H

#include <jni.h>

#include <utility>

namespace jniscope {

enum class RefKind { kLocal, kGlobal };

// Owns theRef, deleted through theEnv when this ends: DeleteLocalRef or
// DeleteGlobalRef by its kind. theEnv is that of the thread on which the
// scope ends (a global reference may be made on another). A null reference
// deletes nothing, nor does one given up with Release. Moves hand the
// reference on.
template <typename T, RefKind Kind>
class ScopedRef {
 public:
  ScopedRef(JNIEnv* theEnv, T theRef) : itsEnv(theEnv), itsRef(theRef) {}
  ~ScopedRef() { Delete(); }

  ScopedRef(ScopedRef&& theOther) noexcept : itsEnv(theOther.itsEnv), itsRef(theOther.Release()) {}
  ScopedRef& operator=(ScopedRef&& theOther) noexcept {
    if (this != &theOther) {
      Delete();
      itsEnv = theOther.itsEnv;
      itsRef = theOther.Release();
    }
    return *this;
  }
  ScopedRef(const ScopedRef&) = delete;
  ScopedRef& operator=(const ScopedRef&) = delete;

  T get() const { return itsRef; }
  explicit operator bool() const { return itsRef != nullptr; }

  // The reference, no longer deleted here.
  T Release() { return std::exchange(itsRef, nullptr); }

 private:
  void Delete() {
    if (itsRef == nullptr) return;
    if constexpr (Kind == RefKind::kLocal) {
      itsEnv->DeleteLocalRef(itsRef);
    } else {
      itsEnv->DeleteGlobalRef(itsRef);
    }
    itsRef = nullptr;
  }

  JNIEnv* itsEnv;
  T itsRef;
};

template <typename T>
using LocalRef = ScopedRef<T, RefKind::kLocal>;
template <typename T>
using GlobalRef = ScopedRef<T, RefKind::kGlobal>;

}  // namespace jniscope

#endif
