#include "Settings.h"

#include <windows.h>

#include <cwchar>

#include "Faults.h"
#include "Text.h"

namespace jvmdouble {
namespace {

constexpr Scenario kScenarios[] = {
    // name                   fails  class  cleanup  awaited
    {"return-at-once", false, true, true, 0},        {"wait-for-cleanup", false, true, true, 1},
    {"wait-for-two-cleanups", false, true, true, 2}, {"class-missing", false, false, true, 0},
    {"no-cleanup", false, true, false, 0},           {"create-fails", true, true, true, 0},
};

constexpr const char* kDefaultScenario = "return-at-once";
constexpr std::chrono::milliseconds kDefaultWaitLimit{60000};

const Scenario& FindScenario(const std::string& theName) {
  for (const Scenario& scenario : kScenarios) {
    if (theName == scenario.name) return scenario;
  }
  Fault("unknown JVM_DOUBLE_SCENARIO \"" + theName + "\"; known: " + KnownScenarioNames());
}

std::chrono::milliseconds ReadWaitLimit() {
  std::optional<std::wstring> text = EnvironmentText(L"JVM_DOUBLE_WAIT_MS");
  if (!text) return kDefaultWaitLimit;
  wchar_t* end = nullptr;
  unsigned long long value = std::wcstoull(text->c_str(), &end, 10);
  if (text->empty() || *end != L'\0') {
    Fault("JVM_DOUBLE_WAIT_MS is not a number of milliseconds: " +
          Utf8FromUtf16(Utf16FromWide(*text)));
  }
  return std::chrono::milliseconds(value);
}

}  // namespace

std::optional<std::wstring> EnvironmentText(const wchar_t* theName) {
  DWORD size = GetEnvironmentVariableW(theName, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(theName, value.data(), size);
  if (length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

Settings ReadSettings() {
  std::optional<std::wstring> name = EnvironmentText(L"JVM_DOUBLE_SCENARIO");
  Settings settings{
      FindScenario(name ? Utf8FromUtf16(Utf16FromWide(*name)) : std::string(kDefaultScenario)),
      std::nullopt, ReadWaitLimit()};
  if (std::optional<std::wstring> text = EnvironmentText(L"JVM_DOUBLE_PROC_INFO")) {
    settings.procInfo = Utf16FromWide(*text);
  }
  return settings;
}

std::string KnownScenarioNames() {
  std::string names;
  for (const Scenario& scenario : kScenarios) {
    if (!names.empty()) names += ", ";
    names += scenario.name;
  }
  return names;
}

}  // namespace jvmdouble
