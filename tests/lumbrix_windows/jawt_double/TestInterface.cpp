// The exports of JawtDouble.h (JNIEXPORT: exported from the DLL).
#include <cstring>

#include "State.h"

using namespace jawtdouble;

extern "C" {

JNIEXPORT void JawtDouble_Bind(jobject theComponent, const JawtDoubleBinding* theBinding) {
  State& state = State::The();
  auto lock = state.Lock();
  state.Bind(theComponent, *theBinding);
}

JNIEXPORT void JawtDouble_Unbind(jobject theComponent) {
  State& state = State::The();
  auto lock = state.Lock();
  state.Unbind(theComponent);
}

JNIEXPORT void JawtDouble_RefuseAwt(jboolean theRefuse) {
  State& state = State::The();
  auto lock = state.Lock();
  state.awtRefused = theRefuse != JNI_FALSE;
}

JNIEXPORT void JawtDouble_Reset() {
  State& state = State::The();
  auto lock = state.Lock();
  state.Reset();
}

JNIEXPORT void JawtDouble_GetCounts(JawtDoubleCounts* theCounts) {
  State& state = State::The();
  auto lock = state.Lock();
  *theCounts = state.counts;
}

JNIEXPORT void JawtDouble_FirstMisuse(char* theBuffer, std::size_t theSize) {
  if (theBuffer == nullptr || theSize == 0) return;
  State& state = State::The();
  auto lock = state.Lock();
  std::strncpy(theBuffer, state.FirstMisuse().c_str(), theSize - 1);
  theBuffer[theSize - 1] = '\0';
}

}  // extern "C"
