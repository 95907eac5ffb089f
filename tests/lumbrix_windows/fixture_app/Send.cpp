/*
 * Sends one WM_COPYDATA with a time limit and reports the outcome both as a printed line and as
 * the return value.
 */
#include "Send.h"

#include <cstdio>

namespace fixtureapp {

int Send(const SendOptions& theOptions) {
  COPYDATASTRUCT data;
  data.dwData = theOptions.code;
  data.cbData = static_cast<DWORD>(theOptions.bytes.size());
  data.lpData = theOptions.bytes.empty() ? nullptr : const_cast<char*>(theOptions.bytes.data());
  DWORD_PTR answer = 0;
  // Clears any stale code, so a failure that sets none prints 0.
  SetLastError(ERROR_SUCCESS);
  LRESULT sent =
      SendMessageTimeoutA(theOptions.window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                          SMTO_NORMAL, theOptions.timeoutMs, &answer);
  if (sent == 0) {
    std::printf("failed error %lu\n", GetLastError());
    return 1;
  }
  std::printf("result %lld\n", static_cast<long long>(answer));
  return 0;
}

}  // namespace fixtureapp
