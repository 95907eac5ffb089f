// What an installation's private runtime (privatejre) offers as its JVM
// library, for the service-run suite and for every rig's service helper.
#ifndef LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICEJVM_H
#define LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICEJVM_H

namespace suites {

enum class ServiceJvm {
  kScenario,       // a JVM whose Java side plays the scenario
  kNone,           // no JVM library at all
  kWithoutCreate,  // a JVM library without JNI_CreateJavaVM
  kCreateFails,    // a JVM library whose JNI_CreateJavaVM fails
};

}  // namespace suites

#endif
