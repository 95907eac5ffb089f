// The locale a child process runs in, whatever locale this process has:
// every variable the C library reads for a locale, set empty (which counts
// as not set), then the ones a test names.
#ifndef LAUNCHSVC_TESTS_SUPPORT_LOCALEENVIRONMENT_H
#define LAUNCHSVC_TESTS_SUPPORT_LOCALEENVIRONMENT_H

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// LC_ALL, LANG, LOCPATH and every LC_ category empty, then theVariables
// (for instance {{"LANG", "C"}}), for ProcessRequest::environment.
EnvironmentVariables LocaleEnvironment(const EnvironmentVariables& theVariables);

// The folder of the locales the build makes for the tests (LOCPATH):
// en_US.ISO-8859-1, de_DE.ISO-8859-15 and ru_RU.KOI8-R. Host only.
std::string TestLocalePath();

}  // namespace testsupport

#endif
