// References. A local reference is the object's address; so is a global
// one, unless the VM makes global references of their own (VmOptions). Both
// kinds are counted: deleting one that is not held is a fault for a global
// reference, a warning for a local one.
#include "Entry.h"
#include "Journal.h"
#include "NativeInterface.h"

namespace jnidouble {
namespace {

std::string Named(const Object* theObject) { return " " + DescribeObject(theObject); }

jobject JNICALL NewGlobalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "NewGlobalRef");
  Heap& heap = entered.vm.GetHeap();
  Object* object = heap.Resolve(theObject, "NewGlobalRef");
  Note("NewGlobalRef" + Named(object));
  return heap.NewGlobalReference(object, entered.vm.Options().globalReferencesOfTheirOwn);
}

void JNICALL DeleteGlobalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "DeleteGlobalRef", WhilePending::kAllowed);
  Heap& heap = entered.vm.GetHeap();
  Object* object = heap.Resolve(theObject, "DeleteGlobalRef");
  if (object != nullptr && !heap.DeleteGlobalReference(theObject)) {
    Fault("DeleteGlobalRef given a reference that is not global");
  }
  Note("DeleteGlobalRef" + Named(object));
}

jobject JNICALL NewLocalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "NewLocalRef");
  Object* object = entered.vm.GetHeap().Resolve(theObject, "NewLocalRef");
  Note("NewLocalRef" + Named(object));
  return entered.vm.GetHeap().LocalReference(object);
}

void JNICALL DeleteLocalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "DeleteLocalRef", WhilePending::kAllowed);
  Object* object = entered.vm.GetHeap().Resolve(theObject, "DeleteLocalRef");
  Note("DeleteLocalRef" + Named(object));
  if (object != nullptr && !entered.vm.GetHeap().DeleteLocalReference(theObject)) {
    Warn("DeleteLocalRef given a reference that is not a local one held");
  }
}

}  // namespace

void FillReferenceSlots(JNINativeInterface_& theTable) {
  theTable.NewGlobalRef = NewGlobalRef;
  theTable.DeleteGlobalRef = DeleteGlobalRef;
  theTable.NewLocalRef = NewLocalRef;
  theTable.DeleteLocalRef = DeleteLocalRef;
}

}  // namespace jnidouble
