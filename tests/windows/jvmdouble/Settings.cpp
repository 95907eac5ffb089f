/*
 * Turns the text of three variables into one Settings value and holds it for the rest of the
 * program. ReadSettings looks each variable up through EnvironmentText, which asks the process
 * environment first and then the scenario file in the DLL's own folder. The scenario name is
 * matched against a fixed table; an unknown name or a malformed wait limit goes to Fault.
 * KeepSettings has to run before TheSettings is first called, because TheSettings dereferences the
 * kept pointer unchecked.
 */
#include "Settings.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>

#include "Journal.h"
#include "Text.h"

namespace jvmdouble {
namespace {

// The base the variants below start from: creation succeeds, and the main class and its cleanup
// method are present. Members not listed here take the defaults given in the struct.
Scenario Plain(const char* theName, int theCleanupsAwaited) {
  return {theName, false, true, true, theCleanupsAwaited};
}

Scenario MainMissing() {
  Scenario scenario = Plain("no-main-method", 0);
  scenario.mainPresent = false;
  return scenario;
}

Scenario MainThrows() {
  Scenario scenario = Plain("throws-from-main", 0);
  scenario.mainThrows = true;
  return scenario;
}

// With one cleanup awaited, the scripted main passes its wait before it throws; with 0 it would
// throw at once, as in throws-from-main.
Scenario ThrowsAfterCleanup() {
  Scenario scenario = Plain("throws-after-cleanup", 1);
  scenario.mainThrows = true;
  return scenario;
}

Scenario InitializerFails() {
  Scenario scenario = Plain("static-initializer-fails", 0);
  scenario.initializerFails = true;
  return scenario;
}

Scenario AttachFails() {
  Scenario scenario = Plain("attach-fails", 0);
  scenario.attachFails = true;
  return scenario;
}

Scenario PrintsToStandardOutput() {
  Scenario scenario = Plain("prints-to-standard-output", 0);
  scenario.printsToStandardOutput = true;
  return scenario;
}

// The hanging cleanup is never counted, so main, awaiting one, also runs to the wait limit.
Scenario CleanupHangs() {
  Scenario scenario = Plain("hangs-in-cleanup", 1);
  scenario.cleanupHangs = true;
  return scenario;
}

// The rows are positional and follow the member order of Scenario. The order of the table is also
// the order of the names in the unknown-scenario message, which AbortTest compares literally.
const Scenario kScenarios[] = {
    // name                   fails  class  cleanup  awaited
    {"returns-at-once", false, true, true, 0},
    {"waits-for-cleanup", false, true, true, 1},
    {"wait-for-two-cleanups", false, true, true, 2},
    {"no-shell-class", false, false, true, 0},
    {"no-cleanup-method", false, true, false, 0},
    {"create-fails", true, true, true, 0},
    MainMissing(),
    MainThrows(),
    ThrowsAfterCleanup(),
    InitializerFails(),
    AttachFails(),
    CleanupHangs(),
    PrintsToStandardOutput(),
};

// Has to be a name in the table, since it goes through FindScenario like a name that was set.
constexpr const char* kDefaultScenario = "returns-at-once";
constexpr std::chrono::milliseconds kDefaultWaitLimit{60000};

// The match is exact, including case. Nothing is returned after Fault, so this relies on Fault not
// coming back.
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
  // Empty text needs its own test: wcstoull then leaves end on the terminator, which would pass
  // for a valid 0. For "200x" end stops at the x, and the text is refused.
  if (text->empty() || *end != L'\0') {
    Fault("JVM_DOUBLE_WAIT_MS is not a number of milliseconds: " +
          Utf8FromUtf16(Utf16FromWide(*text)));
  }
  return std::chrono::milliseconds(value);
}

std::wstring WideFromUtf8(const std::string& theText) {
  if (theText.empty()) return {};
  // The first call only measures. As the length is passed explicitly, no terminator is counted; a
  // length of 0 would make the call fail, hence the early return.
  int size =
      MultiByteToWideChar(CP_UTF8, 0, theText.data(), static_cast<int>(theText.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, theText.data(), static_cast<int>(theText.size()), wide.data(),
                      size);
  return wide;
}

// Something of the double's own, for finding the file it was loaded from.
const int kAnchor = 0;

// The file of this DLL; empty when the system cannot tell.
std::wstring OwnFile() {
  HMODULE self = nullptr;
  // Looking the module up by an address inside it yields this DLL rather than the program's
  // executable. The reference count is left alone, so there is no handle to free.
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&kAnchor), &self)) {
    return {};
  }
  // A result as long as the buffer means the path was cut off. A path of 300 characters fills the
  // first 260, then fits in 520 and is trimmed to 300.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::wstring path(size, L'\0');
    DWORD length = GetModuleFileNameW(self, path.data(), size);
    if (length == 0) return {};
    if (length < size) return path.substr(0, length);
  }
  return {};
}

// NAME=VALUE lines (UTF-8) of jvm_double.scenario beside the DLL: the
// settings of a program the test cannot hand its environment, such as a
// service the service control manager starts.
std::optional<std::wstring> ScenarioFileText(const wchar_t* theName) {
  std::wstring file = OwnFile();
  std::size_t folderEnd = file.find_last_of(L"\\/");
  // Also the way out when OwnFile returned an empty path.
  if (folderEnd == std::wstring::npos) return std::nullopt;
  file = file.substr(0, folderEnd + 1) + L"jvm_double.scenario";
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // Binary mode keeps the carriage return of a CRLF line; left in place, it would make a wait
    // limit such as "5000\r" malformed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Only the first equals sign splits the line, so "A=b=c" gives A the value "b=c". The first
    // line with a matching name wins, and names are compared without trimming spaces.
    std::size_t equals = line.find('=');
    if (equals == std::string::npos || WideFromUtf8(line.substr(0, equals)) != theName) continue;
    return WideFromUtf8(line.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> EnvironmentText(const wchar_t* theName) {
  // This size counts the terminator, the later length does not: "200" gives 4, then 3. A variable
  // set to nothing still has size 1, so it overrides the file.
  DWORD size = GetEnvironmentVariableW(theName, nullptr, 0);
  if (size == 0) return ScenarioFileText(theName);
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(theName, value.data(), size);
  // The value grew between the two calls and no longer fits.
  if (length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

Settings ReadSettings() {
  std::optional<std::wstring> name = EnvironmentText(L"JVM_DOUBLE_SCENARIO");
  // Braced initializers run left to right, so an unknown scenario is reported before a malformed
  // wait limit.
  Settings settings{
      FindScenario(name ? Utf8FromUtf16(Utf16FromWide(*name)) : std::string(kDefaultScenario)),
      std::nullopt, ReadWaitLimit()};
  // A variable that is set but empty still fills procInfo, so proc_info() returns an empty string
  // rather than null.
  if (std::optional<std::wstring> text = EnvironmentText(L"JVM_DOUBLE_PROC_INFO")) {
    settings.procInfo = Utf16FromWide(*text);
  }
  return settings;
}

namespace {

// Never destroyed: threads may still run scripted methods as the process ends.
const Settings* theKeptSettings = nullptr;

}  // namespace

const Settings& TheSettings() { return *theKeptSettings; }

void KeepSettings(Settings theSettings) { theKeptSettings = new Settings(std::move(theSettings)); }

std::string KnownScenarioNames() {
  std::string names;
  for (const Scenario& scenario : kScenarios) {
    if (!names.empty()) names += ", ";
    names += scenario.name;
  }
  return names;
}

}  // namespace jvmdouble
