// The classes this build of the double adds to java.lang's: the scripted
// main class com/talvik/service/ServiceShell, shaped by the scenario, and
// the viewer classes, present in every scenario.
#ifndef JVMDOUBLE_SCENARIOCLASSES_H
#define JVMDOUBLE_SCENARIOCLASSES_H

#include <vector>

#include "ClassDefinitions.h"
#include "Settings.h"

namespace jvmdouble {

inline constexpr const char* kMainClassName = "com/talvik/service/ServiceShell";

std::vector<ClassDefinition> ScenarioClasses(const Scenario& theScenario);

// The AWT classes and the listener classes of native window code under
// test (ViewerClasses.cpp).
std::vector<ClassDefinition> ViewerClasses();

}  // namespace jvmdouble

#endif
