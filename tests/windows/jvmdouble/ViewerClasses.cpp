// The classes native window code of a viewer meets: an AWT canvas for the
// component a native window belongs to, and listener classes whose
// getParent() names such a component and whose handle(String) receives
// notifications. Each listener class lacks or changes one thing:
//
//   RecordingListener   handle(String) writes the text to the record
//   SilentListener      no handle(String)
//   ThrowingListener    handle(String) writes the text, then throws
//   NativeListener      handle(String) is native: RegisterNatives binds it
//   ParentlessListener  no getParent(); handle(String) as RecordingListener
#include "ScenarioClasses.h"
#include "ScriptedMethods.h"

namespace jvmdouble {

std::vector<ClassDefinition> ViewerClasses() {
  using namespace scripted;
  constexpr const char* kListenerInit = "(Ljava/awt/Component;Ljava/lang/String;)V";
  constexpr const char* kGetParent = "()Ljava/awt/Component;";
  constexpr const char* kHandle = "(Ljava/lang/String;)V";
  return {
      {"java/awt/Component", "java/lang/Object", {}},
      {"java/awt/Canvas", "java/awt/Component", {{"<init>", "()V", false, CanvasInit}}},
      {"jvmdouble/listeners/RecordingListener",
       "java/lang/Object",
       {{"<init>", kListenerInit, false, ListenerInit},
        {"getParent", kGetParent, false, ListenerGetParent},
        {"handle", kHandle, false, RecordHandle}}},
      {"jvmdouble/listeners/SilentListener",
       "java/lang/Object",
       {{"<init>", kListenerInit, false, ListenerInit},
        {"getParent", kGetParent, false, ListenerGetParent}}},
      {"jvmdouble/listeners/ThrowingListener",
       "java/lang/Object",
       {{"<init>", kListenerInit, false, ListenerInit},
        {"getParent", kGetParent, false, ListenerGetParent},
        {"handle", kHandle, false, ThrowFromHandle}}},
      {"jvmdouble/listeners/NativeListener",
       "java/lang/Object",
       {{"<init>", kListenerInit, false, ListenerInit},
        {"getParent", kGetParent, false, ListenerGetParent},
        {"handle", kHandle, false, CallNative, true}}},
      {"jvmdouble/listeners/ParentlessListener",
       "java/lang/Object",
       {{"<init>", "(Ljava/lang/String;)V", false, TagInit},
        {"handle", kHandle, false, RecordHandle}}},
  };
}

}  // namespace jvmdouble
