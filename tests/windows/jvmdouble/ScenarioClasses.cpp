#include "ScenarioClasses.h"

#include "ScriptedMethods.h"
#include "Vm.h"

namespace jvmdouble {
namespace {

// The main class's static initializer of the scenario static-initializer-fails.
jvalue ThrowFromInitializer(Invocation& theCall) {
  ThrowableObject* thrown = theCall.vm.NewThrowable("java/lang/IllegalStateException",
                                                    u"thrown by the scenario's static initializer");
  theCall.vm.Throw(theCall.thread, "java/lang/ExceptionInInitializerError", u"", thrown);
  return jvalue{};
}

}  // namespace

std::vector<ClassDefinition> ScenarioClasses(const Scenario& theScenario) {
  std::vector<ClassDefinition> classes = ViewerClasses();
  if (theScenario.mainClassPresent) {
    ClassDefinition shell{kMainClassName,
                          "java/lang/Object",
                          {{"proc_info", "()Ljava/lang/String;", true, scripted::ProcInfo}}};
    if (theScenario.mainPresent) {
      shell.methods.push_back({"main", "([Ljava/lang/String;)V", true, scripted::Main});
    }
    if (theScenario.cleanupPresent) {
      shell.methods.push_back({"cleanup", "()V", true, scripted::Cleanup});
    }
    if (theScenario.initializerFails) shell.initializer = ThrowFromInitializer;
    // The list takes a copy, so methods and initializer have to be set before this.
    classes.push_back(shell);
  }
  return classes;
}

}  // namespace jvmdouble
