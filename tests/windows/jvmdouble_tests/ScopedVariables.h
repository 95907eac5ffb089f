// Environment variables of the test process set for a while and put back
// as they were when the object goes. The double reads them when a VM is
// created.
#ifndef LAUNCHSVC_TESTS_WINDOWS_JVMDOUBLE_TESTS_SCOPEDVARIABLES_H
#define LAUNCHSVC_TESTS_WINDOWS_JVMDOUBLE_TESTS_SCOPEDVARIABLES_H

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace doubletest {

class ScopedVariables {
 public:
  ScopedVariables() = default;
  ~ScopedVariables();
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

  void Set(const std::wstring& theName, const std::wstring& theValue);
  void Unset(const std::wstring& theName);

 private:
  void Remember(const std::wstring& theName);

  std::vector<std::pair<std::wstring, std::optional<std::wstring>>> itsSaved;
};

}  // namespace doubletest

#endif
