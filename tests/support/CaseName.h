// GoogleTest's name of a parameterised case, taken from a member of its row:
//
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::ValuesIn(kRows),
//                            testsupport::CaseNameFrom<&Row::name>{});
//
// A name holds letters, digits and '_' only; every other character of the
// member's text becomes '_', so a row may be named by a sentence.
#ifndef LAUNCHSVC_TESTS_SUPPORT_CASE_NAME_H
#define LAUNCHSVC_TESTS_SUPPORT_CASE_NAME_H

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

inline std::string AsCaseName(std::string theText) {
  for (char& c : theText) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return theText;
}

template <auto kMember>
struct CaseNameFrom {
  template <class Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& theInfo) const {
    return AsCaseName(std::string(theInfo.param.*kMember));
  }
};

}  // namespace testsupport

#endif
