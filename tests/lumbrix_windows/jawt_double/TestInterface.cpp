// The exports of JawtDouble.h (JNIEXPORT: exported from the DLL).
#include <cstring>
#include <string>

#include "JawtDouble.h"
#include "Surfaces.h"

using namespace jawtdouble;

extern "C" {

// The binding is copied field by field, so the caller's structure is needed only during the call.
// The interface has one lock result, which therefore serves for the first lock and the later ones.
// No JNIEnv is passed, as components are told apart by their reference.
JNIEXPORT void JawtDouble_Bind(jobject theComponent, const JawtDoubleBinding* theBinding) {
  jawt_bookkeeping::Binding binding;
  binding.window = theBinding->window;
  binding.firstLockResult = theBinding->lockResult;
  binding.laterLockResult = theBinding->lockResult;
  binding.infoMissing = theBinding->infoMissing != JNI_FALSE;
  Surfaces().Bind(nullptr, theComponent, binding);
}

JNIEXPORT void JawtDouble_Unbind(jobject theComponent) { Surfaces().Unbind(nullptr, theComponent); }

JNIEXPORT void JawtDouble_RefuseAwt(jboolean theRefuse) { theAwtRefused = theRefuse != JNI_FALSE; }

JNIEXPORT void JawtDouble_Reset() {
  Surfaces().UnbindAll();
  Surfaces().ResetCounts();
  // The refusal is kept outside the bookkeeping, so it has to be cleared separately.
  theAwtRefused = false;
}

JNIEXPORT void JawtDouble_GetCounts(JawtDoubleCounts* theCounts) {
  jawt_bookkeeping::Counts counts = Surfaces().counts();
  theCounts->getAwt = counts.getAwt;
  theCounts->refusedAwt = counts.refusedAwt;
  theCounts->getDrawingSurface = counts.getDrawingSurface;
  theCounts->nullSurfaces = counts.nullSurfaces;
  theCounts->freeDrawingSurface = counts.freeDrawingSurface;
  theCounts->lock = counts.lock;
  theCounts->unlock = counts.unlock;
  theCounts->getDrawingSurfaceInfo = counts.getDrawingSurfaceInfo;
  theCounts->freeDrawingSurfaceInfo = counts.freeDrawingSurfaceInfo;
  theCounts->awtLock = counts.awtLock;
  theCounts->awtUnlock = counts.awtUnlock;
  theCounts->getComponent = counts.getComponent;
  theCounts->misuses = counts.misuses;
  theCounts->lastVersion = counts.lastVersion;
}

JNIEXPORT void JawtDouble_FirstMisuse(char* theBuffer, std::size_t theSize) {
  // A size of 0 would make theSize - 1 wrap round to a huge length.
  if (theBuffer == nullptr || theSize == 0) return;
  std::string misuse = Surfaces().FirstMisuse();
  std::strncpy(theBuffer, misuse.c_str(), theSize - 1);
  // strncpy adds no NUL when it cuts the text: with a size of 4, "Lock" is stored as "Loc" and
  // this NUL.
  theBuffer[theSize - 1] = '\0';
}

}  // extern "C"
