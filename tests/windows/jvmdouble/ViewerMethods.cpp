// What the methods of the canvas and listener classes do.
#include <cstdio>

#include "Journal.h"
#include "ScriptedMethods.h"
#include "Signature.h"
#include "Text.h"
#include "Vm.h"

namespace jvmdouble {
namespace {

jvalue Nothing() { return jvalue{}; }

// The object the method was called on, as an instance. Fault must not return here, since the null
// pointer would be dereferenced next.
InstanceObject& Self(Invocation& theCall) {
  auto* self = dynamic_cast<InstanceObject*>(theCall.self);
  if (self == nullptr) Fault(theCall.method.name + " on an object that is no instance");
  return *self;
}

// A string argument, resolved; null stays null.
const StringObject* StringArgument(Invocation& theCall, std::size_t theIndex) {
  return theCall.vm.GetHeap().ResolveAs<StringObject>(theCall.arguments.at(theIndex).l,
                                                      theCall.method.name.c_str(), "a string");
}

// Four hex digits per UTF-16 unit, joined by commas: "Hi" becomes "0048,0069". The longest piece,
// a comma, four digits and the terminator, takes 6 of the 8 chars.
std::string Units(const std::u16string& theText) {
  std::string units;
  for (char16_t unit : theText) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%04x", units.empty() ? "" : ",", static_cast<unsigned>(unit));
    units += hex;
  }
  return units;
}

void RecordText(Invocation& theCall) {
  const StringObject* text = StringArgument(theCall, 0);
  std::string line =
      "handle " + Utf8FromUtf16(Self(theCall).tag) + " thread=" + theCall.thread.name;
  if (text == nullptr) {
    line += " text=null";
  } else {
    line += " units=" + Units(text->chars) + " text=" + Utf8FromUtf16(text->chars);
  }
  Note(line);
}

}  // namespace

namespace scripted {

jvalue CanvasInit(Invocation&) { return Nothing(); }

jvalue ListenerInit(Invocation& theCall) {
  InstanceObject& self = Self(theCall);
  // Argument 0 is the parent, kept as the resolved object and not as the caller's reference;
  // ListenerGetParent makes a new reference from it.
  self.parent = theCall.vm.GetHeap().Resolve(theCall.arguments.at(0).l, "<init>");
  // A null tag leaves the instance's tag as it was.
  if (const StringObject* tag = StringArgument(theCall, 1)) self.tag = tag->chars;
  return Nothing();
}

// The constructor without a parent: here the tag is argument 0, not 1.
jvalue TagInit(Invocation& theCall) {
  if (const StringObject* tag = StringArgument(theCall, 0)) Self(theCall).tag = tag->chars;
  return Nothing();
}

jvalue ListenerGetParent(Invocation& theCall) { return ObjectValue(Self(theCall).parent); }

jvalue RecordHandle(Invocation& theCall) {
  RecordText(theCall);
  return Nothing();
}

jvalue ThrowFromHandle(Invocation& theCall) {
  // Recorded before the throw, so the record shows that the text arrived.
  RecordText(theCall);
  theCall.vm.Throw(theCall.thread, "java/lang/RuntimeException", u"thrown by handle");
  return Nothing();
}

jvalue CallNative(Invocation& theCall) {
  const Method& method = theCall.method;
  std::string name = method.owner->name + "." + method.name + method.signature;
  void* code = method.nativeCode.load();
  // Tested before the signature, so an unbound method throws to the caller whatever its signature,
  // and only a bound one can fault.
  if (code == nullptr) {
    theCall.vm.Throw(theCall.thread, "java/lang/UnsatisfiedLinkError", Utf16FromModifiedUtf8(name));
    return Nothing();
  }
  Signature signature;
  // The cast below fixes the argument list, so other shapes must stop here.
  // "(Ljava/lang/String;)V" parses to parameters "L" and result 'V' and passes; "(I)V" does not.
  if (!ParseSignature(method.signature, signature) || signature.parameters != "L" ||
      signature.result != 'V') {
    Fault("the double calls native methods of one reference returning void only, not " + name);
  }
  using Function = void(JNICALL*)(JNIEnv*, jobject, jobject);
  // JNI hands a static native method its class and an instance method its object.
  jobject target =
      method.isStatic ? Reference(const_cast<ClassObject*>(method.owner)) : Reference(theCall.self);
  reinterpret_cast<Function>(code)(&theCall.thread.env, target, theCall.arguments.at(0).l);
  return Nothing();
}

}  // namespace scripted
}  // namespace jvmdouble
