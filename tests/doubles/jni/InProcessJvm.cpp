/*
 * Builds one scripted VM for the process and keeps what its listeners are told. OptionsOf binds
 * handle(String) of two listener classes to InProcessJvm::Handle, which files each text under the
 * receiving object in itsListeners. NewListener has to make that entry first, since CallsOf faults
 * on an object without one. TakeHandled and OnHandle then read or script the same entry, with
 * itsMutex guarding it between threads.
 */
#include "InProcessJvm.h"

#include "Invocation.h"

namespace jnidouble {
namespace {

// A null self ends in the same fault, because dynamic_cast of a null pointer gives null.
InstanceObject& Self(Invocation& theCall) {
  auto* self = dynamic_cast<InstanceObject*>(theCall.self);
  if (self == nullptr) Fault(theCall.method.name + " on an object that is no instance");
  return *self;
}

jvalue GetParent(Invocation& theCall) { return ObjectValue(Self(theCall).parent); }

// Installs the journal as a side effect. The constructor calls this for the argument of MakeVm, so
// the journal is in place before the VM is made.
VmOptions OptionsOf(RecordingJournal& theJournal, std::function<jvalue(Invocation&)> theHandle,
                    std::atomic<bool>& theAttachRefused) {
  InstallJournal(&theJournal);
  constexpr const char* kGetParent = "()Ljava/awt/Component;";
  constexpr const char* kHandle = "(Ljava/lang/String;)V";
  VmOptions options;
  options.globalReferencesOfTheirOwn = true;
  options.classes = {
      {"java/awt/Component", "java/lang/Object", {}},
      {"java/awt/Canvas", "java/awt/Component", {}},
      {kListenerClass,
       "java/lang/Object",
       {{"getParent", kGetParent, false, GetParent}, {"handle", kHandle, false, theHandle}}},
      {kOtherListenerClass,
       "java/lang/Object",
       {{"getParent", kGetParent, false, GetParent}, {"handle", kHandle, false, theHandle}}},
      {kSilentListenerClass, "java/lang/Object", {{"getParent", kGetParent, false, GetParent}}},
  };
  // Captures the flag by reference, so SetAttachRefused counts from the next attach on, and the
  // flag must live as long as the options.
  options.refuseAttach = [&theAttachRefused](const JavaVMAttachArgs*) -> const char* {
    return theAttachRefused ? "refused by the test" : nullptr;
  };
  return options;
}

}  // namespace

InProcessJvm& InProcessJvm::The() {
  // A pointer that is not deleted: no destructor runs at exit while some thread may still be using
  // the VM.
  static InProcessJvm* jvm = new InProcessJvm;
  return *jvm;
}

// Members are built in the order they are declared, so the journal and itsAttachRefused exist when
// OptionsOf takes them by reference.
InProcessJvm::InProcessJvm()
    : itsVm(MakeVm(OptionsOf(
          itsJournal, [this](Invocation& theCall) { return Handle(theCall); }, itsAttachRefused))) {
  bool already = false;
  itsVm.AttachCurrentThread("main", already);
}

JNIEnv* InProcessJvm::AttachThisThread() {
  bool already = false;
  return &itsVm.AttachCurrentThread("", already).env;
}

void InProcessJvm::DetachThisThread() { itsVm.DetachCurrentThread(); }

bool InProcessJvm::ThisThreadAttached() { return itsVm.CurrentThread() != nullptr; }

jobject InProcessJvm::NewComponent() {
  Heap& heap = itsVm.GetHeap();
  return heap.LocalReference(heap.New<InstanceObject>(itsVm.Classes().Find("java/awt/Canvas")));
}

jobject InProcessJvm::NewListener(jobject theParent, const char* theClass) {
  Heap& heap = itsVm.GetHeap();
  ClassObject* cls = itsVm.Classes().Find(theClass);
  if (cls == nullptr) Fault(std::string("no listener class ") + theClass);
  auto* listener = heap.New<InstanceObject>(cls);
  listener->parent = heap.Resolve(theParent, "NewListener");
  {
    std::lock_guard<std::mutex> lock(itsMutex);
    // Indexing the map is enough to add an empty entry, before the caller can have a reference to
    // call handle on.
    itsListeners[listener];
  }
  return heap.LocalReference(listener);
}

// The caller must hold itsMutex for as long as it uses the pointer.
InProcessJvm::ListenerCalls* InProcessJvm::CallsOf(const Object* theListener) {
  auto found = itsListeners.find(theListener);
  if (found == itsListeners.end()) Fault("a listener NewListener did not make");
  return &found->second;
}

std::vector<std::u16string> InProcessJvm::TakeHandled(jobject theListener) {
  const Object* listener = itsVm.GetHeap().Resolve(theListener, "TakeHandled");
  std::lock_guard<std::mutex> lock(itsMutex);
  std::vector<std::u16string> texts;
  // The swap empties the stored list: after handle got "a" and "b", one call answers both and the
  // next answers none.
  texts.swap(CallsOf(listener)->texts);
  return texts;
}

void InProcessJvm::OnHandle(jobject theListener, std::function<void()> theAction) {
  const Object* listener = itsVm.GetHeap().Resolve(theListener, "OnHandle");
  std::lock_guard<std::mutex> lock(itsMutex);
  CallsOf(listener)->onHandle = std::move(theAction);
}

jvalue InProcessJvm::Handle(Invocation& theCall) {
  auto* text =
      itsVm.GetHeap().ResolveAs<StringObject>(theCall.arguments.at(0).l, "handle", "a string");
  std::function<void()> action;
  {
    std::lock_guard<std::mutex> lock(itsMutex);
    ListenerCalls* calls = CallsOf(theCall.self);
    calls->texts.push_back(text != nullptr ? text->chars : u"<null>");
    // A copy, so OnHandle may replace the stored action while this one runs.
    action = calls->onHandle;
  }
  // Outside the lock: the action may call into Lumbrix, and so into handle.
  if (action) action();
  // Comes last, so a call that throws has still recorded its text and run its action.
  if (itsHandleThrows) {
    itsVm.Throw(theCall.thread, "java/lang/RuntimeException", u"thrown by handle");
  }
  return jvalue{};
}

int InProcessJvm::GlobalReferencesTo(jobject theReference) {
  return itsVm.GetHeap().GlobalReferencesTo(theReference);
}

}  // namespace jnidouble
