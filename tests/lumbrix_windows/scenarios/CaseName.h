// Test names for the cases of a table: its description with every run of
// other characters than letters and digits dropped, each word capitalised.
#ifndef LUMBRIX_TESTS_SCENARIOS_CASENAME_H
#define LUMBRIX_TESTS_SCENARIOS_CASENAME_H

#include <string>

namespace lumbrixtest {

// "setContext \"\" sends no bytes" -> "SetContextSendsNoBytes".
std::string CaseName(const std::string& theDescription);

// For INSTANTIATE_TEST_SUITE_P: the case's `what` as its name.
struct NameFromWhat {
  template <typename Info>
  std::string operator()(const Info& theInfo) const {
    return CaseName(theInfo.param.what);
  }
};

}  // namespace lumbrixtest

#endif
