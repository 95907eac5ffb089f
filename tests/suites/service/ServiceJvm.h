// What an installation's private runtime (privatejre) offers as its JVM
// library, for the service-run suite and for every rig's service helper:
// the one list of PrivateJre.h.
#ifndef LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICEJVM_H
#define LAUNCHSVC_TESTS_SUITES_SERVICE_SERVICEJVM_H

#include "PrivateJre.h"

namespace suites {

using ServiceJvm = testsupport::PrivateJre;

}  // namespace suites

#endif
