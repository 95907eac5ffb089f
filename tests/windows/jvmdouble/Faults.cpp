/*
 * Reports misuse; a fault reaches standard error before the record, and both streams are flushed
 * because abort need not do so.
 */
#include "Faults.h"

#include <cstdio>
#include <cstdlib>

#include "Record.h"

namespace jvmdouble {

void Fault(const std::string& theMessage) {
  std::fflush(stdout);
  std::fprintf(stderr, "jvm double: %s\n", theMessage.c_str());
  std::fflush(stderr);
  TheRecord().Line("fault " + theMessage);
  std::abort();
}

void Warn(const std::string& theMessage) { TheRecord().Line("warning " + theMessage); }

}  // namespace jvmdouble
