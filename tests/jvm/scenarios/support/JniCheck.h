// A run of launchsvc with the JVM's checks of JNI calls on (-Xcheck:jni),
// given through JAVA_TOOL_OPTIONS since the program passes the JVM no
// options of its own, and what those checks print on standard error.
#ifndef LAUNCHSVC_TESTS_JVM_SCENARIOS_JNICHECK_H
#define LAUNCHSVC_TESTS_JVM_SCENARIOS_JNICHECK_H

#include <string>
#include <utility>
#include <vector>

namespace scenarios {

// The variable that turns the checks on in a child's JVM.
std::pair<std::string, std::string> JniCheckVariable();

// theStandardError without the line in which the JVM names the options it
// took from JAVA_TOOL_OPTIONS ("Picked up JAVA_TOOL_OPTIONS: ...").
std::string WithoutPickedUpOptions(const std::string& theStandardError);

// theStandardOutput without the checks' reports on the JVM's signal
// handlers ("Warning: SIGSEGV handler modified!", "Signal Handlers:", the
// indented lines after them and "Consider using jsig library."). The JDK 17
// JVM goes on checking its handlers while exit() tears down its record of
// them, and then reports its own handlers as changed ("Expected:" a number
// that is no handler): seldom in a plain build, at every end under a
// sanitizer. The host changes only the console signals' handlers, which the
// JVM does not check.
std::string WithoutSignalHandlerReport(const std::string& theStandardOutput);

// The lines of theOutput in which the checks report a misused JNI call
// ("WARNING in native method: ...", "FATAL ERROR in native method: ...");
// empty when there are none. HotSpot prints them on standard output.
std::vector<std::string> JniComplaints(const std::string& theOutput);

}  // namespace scenarios

#endif
