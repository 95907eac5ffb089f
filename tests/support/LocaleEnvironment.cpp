/*
 * Lays the caller's variables over a list of blank locale ones, so that a child's locale comes
 * from the test alone.
 */
#include "LocaleEnvironment.h"

namespace testsupport {

EnvironmentVariables LocaleEnvironment(const EnvironmentVariables& theVariables) {
  EnvironmentVariables variables;
  for (const char* name : {"LC_ALL", "LANG", "LOCPATH", "LC_CTYPE", "LC_NUMERIC", "LC_TIME",
                           "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER", "LC_NAME",
                           "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
    variables.emplace_back(name, "");
  }
  // One entry a name: a child's C library takes the first of several.
  for (const auto& [name, value] : theVariables) {
    bool known = false;
    // A known name is overwritten in place, so the last value given wins: {{"LANG", "C"}} fills
    // the blank LANG and the list stays at 15 entries.
    for (auto& [knownName, knownValue] : variables) {
      if (knownName == name) knownValue = value, known = true;
    }
    if (!known) variables.emplace_back(name, value);
  }
  return variables;
}

std::string TestLocalePath() { return TEST_LOCALE_PATH; }

}  // namespace testsupport
