// Per-thread last-error code, as the system keeps it, and the text of the
// failure that set it where the stand-in has one of its own.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "standin_state.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
// Belongs to lastError while that holds the code it was set with. A plain
// array, so that no thread registers a destructor: a thread the process
// ends with would leave it behind. Longer texts are cut to fit.
constexpr std::size_t kLongestText = 2048;
thread_local char lastErrorText[kLongestText] = "";
}  // namespace

extern "C" DWORD WINAPI GetLastError(void) { return lastError; }

extern "C" void WINAPI SetLastError(DWORD dwErrCode) {
  if (dwErrCode != lastError) lastErrorText[0] = '\0';
  lastError = dwErrCode;
}

namespace standin {

void SetLastErrorWithText(DWORD theCode, const std::string& theText) {
  lastError = theCode;
  std::size_t length = std::min(theText.size(), kLongestText - 1);
  std::memcpy(lastErrorText, theText.data(), length);
  lastErrorText[length] = '\0';
}

const char* LastErrorText(DWORD theCode) {
  if (theCode != lastError || lastErrorText[0] == '\0') return nullptr;
  return lastErrorText;
}

}  // namespace standin
