#include "ScriptedMethods.h"

#include <cstdio>
#include <limits>

#include "Record.h"
#include "Text.h"
#include "Vm.h"

namespace jvmdouble {
namespace {

jvalue Nothing() { return jvalue{}; }

std::string Milliseconds(std::chrono::milliseconds theSpan) {
  return std::to_string(theSpan.count()) + " ms";
}

// "args=2 arg0=first arg1=second"; a null array or element shows as null.
std::string DescribeArguments(Vm& theVm, jobject theArray) {
  ArrayObject* array = theVm.GetHeap().ResolveAs<ArrayObject>(theArray, "main", "an array");
  if (array == nullptr) return "args=null";
  std::string text = "args=" + std::to_string(array->elements.size());
  for (std::size_t i = 0; i < array->elements.size(); ++i) {
    text += " arg" + std::to_string(i) + "=";
    const auto* string = dynamic_cast<const StringObject*>(array->elements[i]);
    if (array->elements[i] == nullptr) {
      text += "<null>";
    } else if (string == nullptr) {
      text += "<" + array->elements[i]->cls->name + ">";
    } else {
      text += Utf8FromUtf16(string->chars);
    }
  }
  return text;
}

}  // namespace

StringObject* NewString(Vm& theVm, std::u16string theChars) {
  return theVm.GetHeap().New<StringObject>(theVm.Classes().Find("java/lang/String"),
                                           std::move(theChars));
}

std::u16string DescribeThrowable(const ThrowableObject& theThrowable) {
  std::string name = JavaName(theThrowable.cls);
  std::u16string text(name.begin(), name.end());
  if (!theThrowable.message.empty()) text += u": " + theThrowable.message;
  return text;
}

namespace scripted {

jvalue Main(Invocation& theCall) {
  Vm& vm = theCall.vm;
  TheRecord().Line("main " + DescribeArguments(vm, theCall.arguments[0].l));
  const Settings& settings = vm.GetSettings();
  const Scenario& scenario = settings.scenario;
  if (scenario.mainThrows) {
    TheRecord().Line("main throws java.lang.IllegalStateException");
    vm.Throw(theCall.thread, "java/lang/IllegalStateException", u"thrown by the scenario's main");
    return Nothing();
  }
  if (!scenario.cleanupPresent) {
    // Only the end of the wait ends an application that cannot be asked
    // to clean up.
    vm.WaitForCleanups(1, settings.waitLimit);
    TheRecord().Line("main waited out " + Milliseconds(settings.waitLimit));
    return Nothing();
  }
  if (scenario.cleanupsAwaited > 0 &&
      !vm.WaitForCleanups(scenario.cleanupsAwaited, settings.waitLimit)) {
    TheRecord().Line("main gave up waiting for cleanup after " + Milliseconds(settings.waitLimit));
    return Nothing();
  }
  TheRecord().Line("main returns");
  return Nothing();
}

jvalue Cleanup(Invocation& theCall) {
  const Settings& settings = theCall.vm.GetSettings();
  if (settings.scenario.cleanupHangs) {
    // Never counted: main goes on waiting too.
    TheRecord().Line("cleanup hangs");
    theCall.vm.WaitForCleanups(std::numeric_limits<int>::max(), settings.waitLimit);
    TheRecord().Line("cleanup gave up hanging after " + Milliseconds(settings.waitLimit));
    return Nothing();
  }
  TheRecord().Line("cleanup");
  theCall.vm.CountCleanup();
  return Nothing();
}

jvalue ProcInfo(Invocation& theCall) {
  const std::optional<std::u16string>& text = theCall.vm.GetSettings().procInfo;
  if (!text) {
    TheRecord().Line("proc_info returns null");
    return ObjectValue(nullptr);
  }
  TheRecord().Line("proc_info returns " + Utf8FromUtf16(*text));
  return ObjectValue(NewString(theCall.vm, *text));
}

jvalue ObjectToString(Invocation& theCall) {
  if (auto* string = dynamic_cast<StringObject*>(theCall.self)) return ObjectValue(string);
  std::string text = JavaName(theCall.self->cls) + "@1";
  if (auto* cls = dynamic_cast<const ClassObject*>(theCall.self)) text = "class " + JavaName(cls);
  return ObjectValue(NewString(theCall.vm, std::u16string(text.begin(), text.end())));
}

jvalue ObjectGetClass(Invocation& theCall) {
  return ObjectValue(const_cast<ClassObject*>(theCall.self->cls));
}

jvalue ClassGetName(Invocation& theCall) {
  std::string name = JavaName(static_cast<const ClassObject*>(theCall.self));
  return ObjectValue(NewString(theCall.vm, std::u16string(name.begin(), name.end())));
}

jvalue ThrowableGetMessage(Invocation& theCall) {
  const auto* throwable = static_cast<const ThrowableObject*>(theCall.self);
  if (throwable->message.empty()) return ObjectValue(nullptr);
  return ObjectValue(NewString(theCall.vm, throwable->message));
}

jvalue ThrowableGetCause(Invocation& theCall) {
  return ObjectValue(static_cast<const ThrowableObject*>(theCall.self)->cause);
}

jvalue ThrowableToString(Invocation& theCall) {
  const auto* throwable = static_cast<const ThrowableObject*>(theCall.self);
  return ObjectValue(NewString(theCall.vm, DescribeThrowable(*throwable)));
}

jvalue ThrowablePrintStackTrace(Invocation& theCall) {
  const auto* throwable = static_cast<const ThrowableObject*>(theCall.self);
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", Utf8FromUtf16(DescribeThrowable(*throwable)).c_str());
  std::fflush(stderr);
  return Nothing();
}

}  // namespace scripted
}  // namespace jvmdouble
