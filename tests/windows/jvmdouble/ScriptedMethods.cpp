#include "ScriptedMethods.h"

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <limits>
#include <mutex>

#include "Journal.h"
#include "Settings.h"
#include "StandardOutput.h"
#include "Text.h"
#include "Vm.h"

namespace jvmdouble {
namespace {

jvalue Nothing() { return jvalue{}; }

// main's end with the scenario's exception pending.
jvalue MainThrows(Invocation& theCall) {
  Note("main throws java.lang.IllegalStateException");
  theCall.vm.Throw(theCall.thread, "java/lang/IllegalStateException",
                   u"thrown by the scenario's main");
  return Nothing();
}

// The gate main waits at for cleanup().
class Cleanups {
 public:
  void Count() {
    std::lock_guard<std::mutex> lock(itsMutex);
    ++itsCount;
    itsCalled.notify_all();
  }
  // Until cleanup() has been called theCount times; false when the limit
  // ran out first.
  bool Wait(int theCount, std::chrono::milliseconds theLimit) {
    std::unique_lock<std::mutex> lock(itsMutex);
    return itsCalled.wait_for(lock, theLimit, [this, theCount]() { return itsCount >= theCount; });
  }

 private:
  std::mutex itsMutex;
  std::condition_variable itsCalled;
  int itsCount = 0;
};

Cleanups& TheCleanups() {
  // Never destroyed: main may still wait as the process ends.
  static Cleanups* cleanups = new Cleanups;
  return *cleanups;
}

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

// "arg-exists I true|false" for each string argument: whether a file of
// that name exists, as new File(args[I]).exists() tells.
void NoteArgumentFiles(Vm& theVm, jobject theArray) {
  ArrayObject* array = theVm.GetHeap().ResolveAs<ArrayObject>(theArray, "main", "an array");
  if (array == nullptr) return;
  for (std::size_t i = 0; i < array->elements.size(); ++i) {
    const auto* string = dynamic_cast<const StringObject*>(array->elements[i]);
    if (string == nullptr) continue;
    std::wstring name(string->chars.begin(), string->chars.end());
    bool exists = GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    Note("arg-exists " + std::to_string(i) + (exists ? " true" : " false"));
  }
}

}  // namespace

namespace scripted {

jvalue Main(Invocation& theCall) {
  Vm& vm = theCall.vm;
  Note("main " + DescribeArguments(vm, theCall.arguments[0].l));
  NoteArgumentFiles(vm, theCall.arguments[0].l);
  const Settings& settings = TheSettings();
  const Scenario& scenario = settings.scenario;
  if (scenario.printsToStandardOutput) PrintToStandardOutput();
  if (scenario.mainThrows && scenario.cleanupsAwaited == 0) return MainThrows(theCall);
  if (!scenario.cleanupPresent) {
    // Only the end of the wait ends an application that cannot be asked
    // to clean up.
    TheCleanups().Wait(1, settings.waitLimit);
    Note("main waited out " + Milliseconds(settings.waitLimit));
    return Nothing();
  }
  if (scenario.cleanupsAwaited > 0 &&
      !TheCleanups().Wait(scenario.cleanupsAwaited, settings.waitLimit)) {
    Note("main gave up waiting for cleanup after " + Milliseconds(settings.waitLimit));
    return Nothing();
  }
  if (scenario.mainThrows) return MainThrows(theCall);
  Note("main returns");
  return Nothing();
}

jvalue Cleanup(Invocation&) {
  const Settings& settings = TheSettings();
  if (settings.scenario.cleanupHangs) {
    // Never counted: main goes on waiting too.
    Note("cleanup hangs");
    TheCleanups().Wait(std::numeric_limits<int>::max(), settings.waitLimit);
    Note("cleanup gave up hanging after " + Milliseconds(settings.waitLimit));
    return Nothing();
  }
  Note("cleanup");
  TheCleanups().Count();
  return Nothing();
}

jvalue ProcInfo(Invocation& theCall) {
  const std::optional<std::u16string>& text = TheSettings().procInfo;
  if (!text) {
    Note("proc_info returns null");
    return ObjectValue(nullptr);
  }
  Note("proc_info returns " + Utf8FromUtf16(*text));
  return ObjectValue(NewString(theCall.vm, *text));
}

}  // namespace scripted
}  // namespace jvmdouble
