// Object arrays: made with an element class, filled and read by index with
// the exceptions a real JVM throws for a bad index or element.
#include "Entry.h"
#include "Journal.h"
#include "NativeInterface.h"

namespace jnidouble {
namespace {

// Gives the functions below an array they can use without a null test: a null reference ends the
// run here instead of raising a Java exception.
ArrayObject& ResolveArray(Vm& theVm, jobjectArray theArray, const char* theCall) {
  ArrayObject* array = theVm.GetHeap().ResolveAs<ArrayObject>(theArray, theCall, "an array");
  if (array == nullptr) Fault(std::string(theCall) + " given a null array");
  return *array;
}

// On false an exception is already pending, and the caller must return without touching the
// elements, since nothing unwinds the native code. For length 3 the indices 0 to 2 pass, and 3
// throws "Index 3 out of bounds for length 3".
bool CheckIndex(Entered& theEntered, const ArrayObject& theArray, jsize theIndex) {
  if (theIndex >= 0 && static_cast<std::size_t>(theIndex) < theArray.elements.size()) return true;
  std::string message = "Index " + std::to_string(theIndex) + " out of bounds for length " +
                        std::to_string(theArray.elements.size());
  theEntered.vm.Throw(theEntered.thread, "java/lang/ArrayIndexOutOfBoundsException",
                      std::u16string(message.begin(), message.end()));
  return false;
}

jobjectArray JNICALL NewObjectArray(JNIEnv* theEnv, jsize theLength, jclass theElementClass,
                                    jobject theInitial) {
  Entered entered = Enter(theEnv, "NewObjectArray");
  if (theLength < 0) Fault("NewObjectArray given a negative length");
  ClassObject& element = ResolveClass(entered.vm, theElementClass, "NewObjectArray");
  Object* initial = entered.vm.GetHeap().Resolve(theInitial, "NewObjectArray");
  // A null initial element fits any class. Otherwise a subclass will do: a java/awt/Canvas may
  // fill an array of java/awt/Component.
  if (initial != nullptr && !IsSubclassOf(initial->cls, &element)) {
    Fault("NewObjectArray given an initial element that is not a " + element.name);
  }
  // The array's class carries the element class, which SetObjectArrayElement checks stored values
  // against.
  ClassObject* cls = entered.vm.Classes().ArrayOf(element);
  ArrayObject* array =
      entered.vm.GetHeap().New<ArrayObject>(cls, static_cast<std::size_t>(theLength), initial);
  Note("NewObjectArray length=" + std::to_string(theLength) + " class=" + element.name +
       " initial=" + DescribeObject(initial));
  return static_cast<jobjectArray>(entered.vm.GetHeap().LocalReference(array));
}

jsize JNICALL GetArrayLength(JNIEnv* theEnv, jarray theArray) {
  Entered entered = Enter(theEnv, "GetArrayLength");
  // The cast only suits the parameter of ResolveArray; what the reference really names is looked
  // up on the heap.
  ArrayObject& array =
      ResolveArray(entered.vm, static_cast<jobjectArray>(theArray), "GetArrayLength");
  Note("GetArrayLength -> " + std::to_string(array.elements.size()));
  return static_cast<jsize>(array.elements.size());
}

jobject JNICALL GetObjectArrayElement(JNIEnv* theEnv, jobjectArray theArray, jsize theIndex) {
  Entered entered = Enter(theEnv, "GetObjectArrayElement");
  ArrayObject& array = ResolveArray(entered.vm, theArray, "GetObjectArrayElement");
  std::string line = "GetObjectArrayElement index=" + std::to_string(theIndex);
  // The null answered here comes with a pending exception, which is how a caller tells a bad index
  // from a slot that holds null.
  if (!CheckIndex(entered, array, theIndex)) {
    Note(line + " -> out of bounds");
    return nullptr;
  }
  Note(line);
  return entered.vm.GetHeap().LocalReference(array.elements[static_cast<std::size_t>(theIndex)]);
}

void JNICALL SetObjectArrayElement(JNIEnv* theEnv, jobjectArray theArray, jsize theIndex,
                                   jobject theValue) {
  Entered entered = Enter(theEnv, "SetObjectArrayElement");
  ArrayObject& array = ResolveArray(entered.vm, theArray, "SetObjectArrayElement");
  Object* value = entered.vm.GetHeap().Resolve(theValue, "SetObjectArrayElement");
  std::string line =
      "SetObjectArrayElement index=" + std::to_string(theIndex) + " value=" + DescribeObject(value);
  // The index is checked before the element's class, so a call wrong in both ways throws only
  // ArrayIndexOutOfBoundsException. Either failure leaves the array as it was.
  if (!CheckIndex(entered, array, theIndex)) {
    Note(line + " -> out of bounds");
    return;
  }
  if (value != nullptr && !IsSubclassOf(value->cls, array.cls->elementClass)) {
    // The message is the class name of the rejected value in its slashed form, such as
    // java/lang/String.
    entered.vm.Throw(entered.thread, "java/lang/ArrayStoreException",
                     std::u16string(value->cls->name.begin(), value->cls->name.end()));
    Note(line + " -> wrong element class");
    return;
  }
  // Stores the object, not the caller's reference, so the slot does not depend on that reference
  // being kept.
  array.elements[static_cast<std::size_t>(theIndex)] = value;
  Note(line);
}

}  // namespace

// The functions above have internal linkage, so native code reaches them through these slots.
void FillArraySlots(JNINativeInterface_& theTable) {
  theTable.NewObjectArray = NewObjectArray;
  theTable.GetArrayLength = GetArrayLength;
  theTable.GetObjectArrayElement = GetObjectArrayElement;
  theTable.SetObjectArrayElement = SetObjectArrayElement;
}

}  // namespace jnidouble
