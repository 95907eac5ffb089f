// References. A reference is the object's address whatever its kind, so
// NewGlobalRef and NewLocalRef return their argument. Global references are
// counted per object: deleting one the object does not have is a fault.
// Deleting a local reference is recorded and otherwise does nothing; the
// double cannot tell a local reference from a global one to the same object.
#include "Entry.h"
#include "NativeInterface.h"
#include "Record.h"

namespace jvmdouble {
namespace {

std::string Named(const Object* theObject) { return " " + DescribeObject(theObject); }

jobject JNICALL NewGlobalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "NewGlobalRef");
  Object* object = entered.vm.GetHeap().Resolve(theObject, "NewGlobalRef");
  if (object != nullptr) entered.vm.GetHeap().AddGlobalReference(object);
  TheRecord().Line("NewGlobalRef" + Named(object));
  return Reference(object);
}

void JNICALL DeleteGlobalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "DeleteGlobalRef", WhilePending::kAllowed);
  Object* object = entered.vm.GetHeap().Resolve(theObject, "DeleteGlobalRef");
  if (object != nullptr && !entered.vm.GetHeap().RemoveGlobalReference(object)) {
    Fault("DeleteGlobalRef given a reference that is not global");
  }
  TheRecord().Line("DeleteGlobalRef" + Named(object));
}

jobject JNICALL NewLocalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "NewLocalRef");
  Object* object = entered.vm.GetHeap().Resolve(theObject, "NewLocalRef");
  TheRecord().Line("NewLocalRef" + Named(object));
  return Reference(object);
}

void JNICALL DeleteLocalRef(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "DeleteLocalRef", WhilePending::kAllowed);
  Object* object = entered.vm.GetHeap().Resolve(theObject, "DeleteLocalRef");
  TheRecord().Line("DeleteLocalRef" + Named(object));
}

}  // namespace

void FillReferenceSlots(JNINativeInterface_& theTable) {
  theTable.NewGlobalRef = NewGlobalRef;
  theTable.DeleteGlobalRef = DeleteGlobalRef;
  theTable.NewLocalRef = NewLocalRef;
  theTable.DeleteLocalRef = DeleteLocalRef;
}

}  // namespace jvmdouble
