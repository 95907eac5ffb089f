// The exports of JawtDouble.h.
#include <cstring>

#include "State.h"

using namespace jawtdouble;

extern "C" {

__declspec(dllexport) void JawtDouble_Bind(jobject theComponent,
                                           const JawtDoubleBinding* theBinding) {
  State& state = State::The();
  auto lock = state.Lock();
  state.Bind(theComponent, *theBinding);
}

__declspec(dllexport) void JawtDouble_Unbind(jobject theComponent) {
  State& state = State::The();
  auto lock = state.Lock();
  state.Unbind(theComponent);
}

__declspec(dllexport) void JawtDouble_RefuseAwt(jboolean theRefuse) {
  State& state = State::The();
  auto lock = state.Lock();
  state.awtRefused = theRefuse != JNI_FALSE;
}

__declspec(dllexport) void JawtDouble_Reset() {
  State& state = State::The();
  auto lock = state.Lock();
  state.Reset();
}

__declspec(dllexport) void JawtDouble_GetCounts(JawtDoubleCounts* theCounts) {
  State& state = State::The();
  auto lock = state.Lock();
  *theCounts = state.counts;
}

__declspec(dllexport) void JawtDouble_FirstMisuse(char* theBuffer, std::size_t theSize) {
  if (theBuffer == nullptr || theSize == 0) return;
  State& state = State::The();
  auto lock = state.Lock();
  std::strncpy(theBuffer, state.FirstMisuse().c_str(), theSize - 1);
  theBuffer[theSize - 1] = '\0';
}

}  // extern "C"
