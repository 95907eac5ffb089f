// Per-thread last-error code, as the system keeps it, and the text of the
// failure that set it where the stand-in has one of its own.
#include <windows.h>

#include <string>
#include <utility>

#include "standin_state.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
// Belongs to lastError while that holds the code it was set with.
thread_local std::string lastErrorText;
}  // namespace

extern "C" DWORD WINAPI GetLastError(void) { return lastError; }

extern "C" void WINAPI SetLastError(DWORD dwErrCode) {
  if (dwErrCode != lastError) lastErrorText.clear();
  lastError = dwErrCode;
}

namespace standin {

void SetLastErrorWithText(DWORD theCode, std::string theText) {
  lastError = theCode;
  lastErrorText = std::move(theText);
}

const std::string* LastErrorText(DWORD theCode) {
  if (theCode != lastError || lastErrorText.empty()) return nullptr;
  return &lastErrorText;
}

}  // namespace standin
