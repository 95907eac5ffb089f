// What every JNIEnv function does first: find the VM and the calling
// thread's state, with the checks of Vm::Enter.
#ifndef JNIDOUBLE_ENTRY_H
#define JNIDOUBLE_ENTRY_H

#include <jni.h>

#include <string>

#include "Vm.h"

namespace jnidouble {

struct Entered {
  Vm& vm;
  ThreadState& thread;
};

Entered Enter(JNIEnv* theEnv, const char* theCall, WhilePending theRule = WhilePending::kWarn);

// A class reference that must not be null.
ClassObject& ResolveClass(Vm& theVm, jclass theClass, const char* theCall);

// A text argument that must not be null.
std::string RequiredText(const char* theText, const char* theCall, const char* theWhat);

}  // namespace jnidouble

#endif
