// Calls of scripted Java methods: the variadic, V and A forms of
// Call{Object,Void}Method, CallStatic{Object,Void}Method and NewObject.
// Each call is checked the way a real JVM would crash on it: a method ID of
// the wrong kind or result, a class or object the method does not belong
// to, a constructor of another class.
#include <cstdarg>
#include <vector>

#include "Entry.h"
#include "Invocation.h"
#include "Journal.h"
#include "NativeInterface.h"
#include "Signature.h"

namespace jnidouble {
namespace {

// Tells Invoke how to read the target: a class for kStatic and kConstructor, an object for
// kVirtual.
enum class Dispatch { kStatic, kVirtual, kConstructor };

// Names a method in faults and journal lines, for example
// "viewer/Listener.handle(Ljava/lang/String;)V". Tests that count such lines depend on this form.
std::string Describe(const Method& theMethod) {
  return theMethod.owner->name + "." + theMethod.name + theMethod.signature;
}

// A va_list carries neither types nor a count, so the signature decides what is read. For (ZJ)V
// that is an int, narrowed to jboolean, and then a jlong.
std::vector<jvalue> ReadList(Heap& theHeap, const Signature& theSignature, va_list theList,
                             const char* theCall) {
  std::vector<jvalue> arguments;
  va_list list;
  va_copy(list, theList);
  for (char kind : theSignature.parameters) {
    jvalue value{};
    switch (kind) {
      // Arguments passed through "..." are promoted: the types narrower than int arrive as int,
      // and float as double. They must be read as the promoted type and then narrowed, as va_arg
      // with the narrow type is undefined.
      case 'Z': value.z = static_cast<jboolean>(va_arg(list, int)); break;
      case 'B': value.b = static_cast<jbyte>(va_arg(list, int)); break;
      case 'C': value.c = static_cast<jchar>(va_arg(list, int)); break;
      case 'S': value.s = static_cast<jshort>(va_arg(list, int)); break;
      case 'I': value.i = va_arg(list, jint); break;
      case 'J': value.j = va_arg(list, jlong); break;
      case 'F': value.f = static_cast<jfloat>(va_arg(list, double)); break;
      case 'D': value.d = va_arg(list, double); break;
      default:
        value.l = va_arg(list, jobject);
        // Called for its check of the reference alone. The body still gets the jobject, not the
        // object behind it.
        theHeap.Resolve(value.l, theCall);
        break;
    }
    arguments.push_back(value);
  }
  va_end(list);
  return arguments;
}

std::vector<jvalue> ReadArray(Heap& theHeap, const Signature& theSignature, const jvalue* theArray,
                              const char* theCall) {
  // A null array is fine for a method without parameters: the range copied below is then empty.
  if (theArray == nullptr && !theSignature.parameters.empty()) {
    Fault(std::string(theCall) + " given no argument array");
  }
  // The array has no length of its own, so as many values are read as the signature has
  // parameters, and the caller must supply at least that many.
  std::vector<jvalue> arguments(theArray, theArray + theSignature.parameters.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (theSignature.parameters[i] == 'L') theHeap.Resolve(arguments[i].l, theCall);
  }
  return arguments;
}

// theList or theArray supplies the arguments.
jvalue Invoke(JNIEnv* theEnv, const char* theCall, Dispatch theDispatch, jobject theTarget,
              jmethodID theMethod, char theResult, va_list* theList, const jvalue* theArray) {
  // Goes from checking the method ID, to finding the receiver, to reading the arguments, to
  // running the body, to wrapping the result. The checks come first so that a mismatched call
  // faults before an object is made or the body runs.
  Entered entered = Enter(theEnv, theCall);
  Heap& heap = entered.vm.GetHeap();
  const Method* method = heap.ResolveMethod(theMethod, theCall);
  std::string call(theCall);
  bool isStatic = theDispatch == Dispatch::kStatic;
  bool isConstructor = method->name == kConstructorName;
  // Both directions are caught: a constructor's ID given to a Call function, and an ordinary
  // method's ID given to NewObject.
  if (isConstructor != (theDispatch == Dispatch::kConstructor)) {
    Fault(call + (isConstructor ? " on the constructor " : " on the method ") + Describe(*method));
  }
  if (method->isStatic != isStatic) {
    Fault(call + " on the " + (method->isStatic ? "static" : "instance") + " method " +
          Describe(*method));
  }
  Signature signature;
  if (!ParseSignature(method->signature, signature)) Fault("bad signature " + Describe(*method));
  // The variadic arguments were passed for one particular signature, and the wrappers use the
  // result as the type they asked for. Constructors are declared to return void, so the NewObject
  // forms pass 'V' too and take the object from self.
  if (signature.result != theResult) {
    Fault(call + " on " + Describe(*method) + ", which does not return " +
          (theResult == 'V' ? "void" : "an object"));
  }

  // Stays null for a static call, as Invocation promises its body.
  Object* self = nullptr;
  if (theDispatch == Dispatch::kConstructor) {
    ClassObject& cls = ResolveClass(entered.vm, static_cast<jclass>(theTarget), theCall);
    // The class must be the very owner, because constructors are not inherited. The static branch
    // below accepts a subclass as well.
    if (&cls != method->owner) {
      Fault(call + " of class " + cls.name + " with the constructor " + Describe(*method));
    }
    // Made before the body runs, so that the constructor's body has an object to fill in.
    self = heap.New<InstanceObject>(&cls);
  } else if (isStatic) {
    ClassObject& cls = ResolveClass(entered.vm, static_cast<jclass>(theTarget), theCall);
    if (!IsSubclassOf(&cls, method->owner)) {
      Fault(call + " on class " + cls.name + " with the method " + Describe(*method));
    }
  } else {
    self = heap.Resolve(theTarget, theCall);
    if (self == nullptr) Fault(call + " on a null object");
    if (!IsSubclassOf(self->cls, method->owner)) {
      Fault(call + " on an object of " + self->cls->name + " with the method " + Describe(*method));
    }
    // Virtual dispatch: the most derived declaration.
    method = ClassCatalog::Lookup(*self->cls, method->name, method->signature, false);
  }

  // The lookup above used the same name and signature, so the signature parsed earlier still fits
  // the method chosen. A null theList means the array form, even when theArray is null as well.
  Invocation invocation{entered.vm, entered.thread, *method, self,
                        theList != nullptr ? ReadList(heap, signature, *theList, theCall)
                                           : ReadArray(heap, signature, theArray, theCall)};
  // Noted before the body runs, so calls the body makes come after it in the journal. After
  // virtual dispatch the line names the class whose declaration runs, which may be a subclass of
  // the one the ID came from.
  Note(call + " " + Describe(*method));
  // DetachCurrentThread refuses while this count is above zero. Nested calls add up, so each must
  // take back its own step.
  ++entered.thread.javaFrames;
  jvalue result = method->body(invocation);
  --entered.thread.javaFrames;
  if (theDispatch == Dispatch::kConstructor) {
    // A constructor that threw leaves no object.
    if (entered.thread.pendingException != nullptr) return ObjectValue(nullptr);
    // Whatever the constructor's body answered is replaced by the new object.
    result.l = heap.LocalReference(self);
  } else if (theResult == 'L') {
    // The body answers an object; the caller gets a local reference to it.
    result.l = heap.LocalReference(reinterpret_cast<Object*>(result.l));
  }
  // For a void method the value is passed on as the body left it, and the void wrappers drop it.
  return result;
}

jvalue FromList(JNIEnv* theEnv, const char* theCall, Dispatch theDispatch, jobject theTarget,
                jmethodID theMethod, char theResult, va_list theList) {
  // A va_list parameter is a pointer where va_list is an array (x86-64
  // System V): a copy of its own has the type Invoke takes the address of.
  va_list list;
  // Reading uses up the copy and leaves theList to the caller, who still has to end it.
  va_copy(list, theList);
  jvalue result =
      Invoke(theEnv, theCall, theDispatch, theTarget, theMethod, theResult, &list, nullptr);
  va_end(list);
  return result;
}

jvalue FromArray(JNIEnv* theEnv, const char* theCall, Dispatch theDispatch, jobject theTarget,
                 jmethodID theMethod, char theResult, const jvalue* theArray) {
  // The null list makes Invoke read theArray.
  return Invoke(theEnv, theCall, theDispatch, theTarget, theMethod, theResult, nullptr, theArray);
}

// Instance methods.

jobject JNICALL CallObjectMethodV(JNIEnv* e, jobject o, jmethodID m, va_list a) {
  // The name passed on is that of the exact JNI function, so journal lines and faults tell the
  // variadic, V and A forms apart.
  return FromList(e, "CallObjectMethodV", Dispatch::kVirtual, o, m, 'L', a).l;
}
jobject JNICALL CallObjectMethod(JNIEnv* e, jobject o, jmethodID m, ...) {
  va_list a;
  va_start(a, m);
  // Kept in a variable because va_end has to run before the return.
  jobject result = FromList(e, "CallObjectMethod", Dispatch::kVirtual, o, m, 'L', a).l;
  va_end(a);
  return result;
}
jobject JNICALL CallObjectMethodA(JNIEnv* e, jobject o, jmethodID m, const jvalue* a) {
  return FromArray(e, "CallObjectMethodA", Dispatch::kVirtual, o, m, 'L', a).l;
}

void JNICALL CallVoidMethodV(JNIEnv* e, jobject o, jmethodID m, va_list a) {
  FromList(e, "CallVoidMethodV", Dispatch::kVirtual, o, m, 'V', a);
}
void JNICALL CallVoidMethod(JNIEnv* e, jobject o, jmethodID m, ...) {
  va_list a;
  va_start(a, m);
  FromList(e, "CallVoidMethod", Dispatch::kVirtual, o, m, 'V', a);
  va_end(a);
}
void JNICALL CallVoidMethodA(JNIEnv* e, jobject o, jmethodID m, const jvalue* a) {
  FromArray(e, "CallVoidMethodA", Dispatch::kVirtual, o, m, 'V', a);
}

// Static methods.

jobject JNICALL CallStaticObjectMethodV(JNIEnv* e, jclass c, jmethodID m, va_list a) {
  // The class travels as a plain jobject, and Invoke casts it back for kStatic.
  return FromList(e, "CallStaticObjectMethodV", Dispatch::kStatic, c, m, 'L', a).l;
}
jobject JNICALL CallStaticObjectMethod(JNIEnv* e, jclass c, jmethodID m, ...) {
  va_list a;
  va_start(a, m);
  jobject result = FromList(e, "CallStaticObjectMethod", Dispatch::kStatic, c, m, 'L', a).l;
  va_end(a);
  return result;
}
jobject JNICALL CallStaticObjectMethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
  return FromArray(e, "CallStaticObjectMethodA", Dispatch::kStatic, c, m, 'L', a).l;
}

void JNICALL CallStaticVoidMethodV(JNIEnv* e, jclass c, jmethodID m, va_list a) {
  FromList(e, "CallStaticVoidMethodV", Dispatch::kStatic, c, m, 'V', a);
}
void JNICALL CallStaticVoidMethod(JNIEnv* e, jclass c, jmethodID m, ...) {
  va_list a;
  va_start(a, m);
  FromList(e, "CallStaticVoidMethod", Dispatch::kStatic, c, m, 'V', a);
  va_end(a);
}
void JNICALL CallStaticVoidMethodA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
  FromArray(e, "CallStaticVoidMethodA", Dispatch::kStatic, c, m, 'V', a);
}

// Constructors.

jobject JNICALL NewObjectV(JNIEnv* e, jclass c, jmethodID m, va_list a) {
  // 'V' matches the constructor's signature, while the member l holds the new reference, or null
  // if the constructor threw.
  return FromList(e, "NewObjectV", Dispatch::kConstructor, c, m, 'V', a).l;
}
jobject JNICALL NewObject(JNIEnv* e, jclass c, jmethodID m, ...) {
  va_list a;
  va_start(a, m);
  jobject result = FromList(e, "NewObject", Dispatch::kConstructor, c, m, 'V', a).l;
  va_end(a);
  return result;
}
jobject JNICALL NewObjectA(JNIEnv* e, jclass c, jmethodID m, const jvalue* a) {
  return FromArray(e, "NewObjectA", Dispatch::kConstructor, c, m, 'V', a).l;
}

}  // namespace

// Covers object and void results only; slots for other result types are left as they were.
// NewObject and CallStaticObjectMethod have the same function type, so the compiler would not
// notice if the two were swapped here.
void FillCallSlots(JNINativeInterface_& theTable) {
  theTable.NewObject = NewObject;
  theTable.NewObjectV = NewObjectV;
  theTable.NewObjectA = NewObjectA;
  theTable.CallObjectMethod = CallObjectMethod;
  theTable.CallObjectMethodV = CallObjectMethodV;
  theTable.CallObjectMethodA = CallObjectMethodA;
  theTable.CallVoidMethod = CallVoidMethod;
  theTable.CallVoidMethodV = CallVoidMethodV;
  theTable.CallVoidMethodA = CallVoidMethodA;
  theTable.CallStaticObjectMethod = CallStaticObjectMethod;
  theTable.CallStaticObjectMethodV = CallStaticObjectMethodV;
  theTable.CallStaticObjectMethodA = CallStaticObjectMethodA;
  theTable.CallStaticVoidMethod = CallStaticVoidMethod;
  theTable.CallStaticVoidMethodV = CallStaticVoidMethodV;
  theTable.CallStaticVoidMethodA = CallStaticVoidMethodA;
}

}  // namespace jnidouble
