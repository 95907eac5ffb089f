// The answers tests put in place of the system's: the executable's path,
// the ANSI code page, the LocalAppDataLow folder, the console's presence,
// and the DLL directory read back.
#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "standin_state.h"
#include "standin_testing.h"
#include "support_hooks.h"

namespace {

// Test setters store the answers under one mutex, and the Scripted getters return copies, so a
// caller holds a consistent snapshot once the lock is released. Reading uses nothing up: an answer
// stays until a setter replaces it. The DLL directory and the console's presence are not kept
// here; those functions pass straight through.
std::mutex answersMutex;
standin::support::ModulePathAnswer modulePath;
standin::support::KnownFolderAnswer localAppDataLow;
std::optional<UINT> ansiCodePage;

}  // namespace

namespace standin::support {

ModulePathAnswer ScriptedModulePath() {
  std::lock_guard<std::mutex> lock(answersMutex);
  return modulePath;
}

std::optional<UINT> ScriptedAnsiCodePage() {
  std::lock_guard<std::mutex> lock(answersMutex);
  return ansiCodePage;
}

KnownFolderAnswer ScriptedLocalAppDataLow() {
  std::lock_guard<std::mutex> lock(answersMutex);
  return localAppDataLow;
}

}  // namespace standin::support

namespace standin::testing {

void OverrideModuleFileName(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(answersMutex);
  modulePath.path = std::move(path);
  // Clearing the error undoes an earlier FailModuleFileName, even when the path given is empty.
  modulePath.error = ERROR_SUCCESS;
}

void FailModuleFileName(DWORD error) {
  std::lock_guard<std::mutex> lock(answersMutex);
  // The path is left in place beside the error, and both are handed out together.
  modulePath.error = error;
}

void OverrideAnsiCodePage(std::optional<UINT> codePage) {
  std::lock_guard<std::mutex> lock(answersMutex);
  ansiCodePage = codePage;
}

std::string DllDirectory() { return CurrentDllDirectory(); }

std::string DefaultLocalAppDataLow() { return DefaultLocalAppDataLowRoot(); }

void SetLocalAppDataLow(const std::string& root) {
  std::lock_guard<std::mutex> lock(answersMutex);
  localAppDataLow.root = root;
  localAppDataLow.failure = S_OK;
}

void FailKnownFolder(HRESULT result) {
  std::lock_guard<std::mutex> lock(answersMutex);
  // The root stays as it was; SetLocalAppDataLow puts S_OK back along with a new root.
  localAppDataLow.failure = result;
}

void ResetKnownFolders() {
  std::lock_guard<std::mutex> lock(answersMutex);
  // Root and failure are reset in one step, so no reader sees half of the old answer.
  localAppDataLow = {};
}

void SetHasConsole(bool hasConsole) { SetConsolePresent(hasConsole); }

}  // namespace standin::testing
