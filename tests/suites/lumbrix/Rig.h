// The rigs the Lumbrix suites run on, for rows one of them cannot show.
#ifndef TESTS_SUITES_LUMBRIX_RIG_H
#define TESTS_SUITES_LUMBRIX_RIG_H

namespace lumbrixsuite {

enum class Rig {
  kHost,  // the real JVM, the stand-in's windows
  kWine,  // the JVM double, a fixture application process under Wine
};

}  // namespace lumbrixsuite

#endif
