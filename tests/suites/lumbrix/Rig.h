// The rigs the Lumbrix suites run on, for rows one of them cannot show.
#ifndef TESTS_SUITES_LUMBRIX_RIG_H
#define TESTS_SUITES_LUMBRIX_RIG_H

#include <ostream>

namespace lumbrixsuite {

enum class Rig {
  kHost,  // the real JVM, the stand-in's windows
  kWine,  // the JVM double, a fixture application process under Wine
};

inline const char* RigName(Rig theRig) { return theRig == Rig::kHost ? "Host" : "Wine"; }

// What a failing case prints of its rig parameter: the rig's name, not an
// address.
template <class Driver>
void PrintRig(const Driver* theDriver, std::ostream* theStream) {
  *theStream << (theDriver != nullptr ? RigName(theDriver->Kind()) : "no") << " rig";
}

}  // namespace lumbrixsuite

#endif
