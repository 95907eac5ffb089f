/*
 * Checks the start of a JNI call and faults with the call's name when the VM, a class or a text is
 * missing. Fault does not return, so callers get usable references and text without checking
 * again.
 */
#include "Entry.h"

namespace jnidouble {

Entered Enter(JNIEnv* theEnv, const char* theCall, WhilePending theRule) {
  Vm* vm = TheVm();
  if (vm == nullptr) Fault(std::string(theCall) + " before JNI_CreateJavaVM");
  ThreadState& thread = vm->Enter(theEnv, theCall, theRule);
  return Entered{*vm, thread};
}

ClassObject& ResolveClass(Vm& theVm, jclass theClass, const char* theCall) {
  ClassObject* cls = theVm.GetHeap().ResolveAs<ClassObject>(theClass, theCall, "a class");
  if (cls == nullptr) Fault(std::string(theCall) + " given a null class");
  return *cls;
}

std::string RequiredText(const char* theText, const char* theCall, const char* theWhat) {
  if (theText == nullptr) Fault(std::string(theCall) + " given a null " + theWhat);
  return theText;
}

}  // namespace jnidouble
