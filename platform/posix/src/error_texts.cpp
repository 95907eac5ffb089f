// FormatMessageA with the system texts of the codes the product can meet,
// each ending in carriage return + line feed as the system's do. The code
// of a failure that the stand-in keeps a text of its own for (a failed
// LoadLibrary's dlerror) gives that text while it is the thread's last
// error.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "standin_state.h"

namespace {

// Each row pairs a code with its finished text, line ending included. FormatMessageA first asks
// for the thread's own failure text, falls back to a scan of these rows, and then copies the
// result either into fresh heap memory, which LocalFree releases, or into the caller's buffer.
struct SystemText {
  DWORD code;
  // Points to a string literal, so it stays valid for the whole process and FindSystemText can
  // hand it out without a copy. It must not be freed.
  const char* text;
};

// The scan stops at the first match, so a second row for the same code would never be reached;
// otherwise the order is free. The %1 in one text is returned as it stands, because nothing here
// fills inserts.
constexpr SystemText kSystemTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY,
     "Not enough memory resources are available to process this command.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {ERROR_INVALID_LEVEL, "The system call level is not correct.\r\n"},
    {ERROR_MOD_NOT_FOUND, "The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found.\r\n"},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application.\r\n"},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long.\r\n"},
    {ERROR_INVALID_FLAGS, "Invalid flags.\r\n"},
    {ERROR_KEY_DELETED,
     "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {ERROR_DEPENDENT_SERVICES_RUNNING,
     "A stop control has been sent to a service that other running services are dependent on.\r\n"},
    {ERROR_INVALID_SERVICE_CONTROL, "The requested control is not valid for this service.\r\n"},
    {ERROR_SERVICE_REQUEST_TIMEOUT,
     "The service did not respond to the start or control request in a timely fashion.\r\n"},
    {ERROR_SERVICE_NO_THREAD, "A thread could not be created for the service.\r\n"},
    {ERROR_SERVICE_DATABASE_LOCKED, "The service database is locked.\r\n"},
    {ERROR_SERVICE_ALREADY_RUNNING, "An instance of the service is already running.\r\n"},
    {ERROR_INVALID_SERVICE_ACCOUNT,
     "The account name is invalid or does not exist, or the password is invalid for the account "
     "name specified.\r\n"},
    {ERROR_SERVICE_DISABLED,
     "The service cannot be started, either because it is disabled or because it has no enabled "
     "devices associated with it.\r\n"},
    {ERROR_SERVICE_DOES_NOT_EXIST,
     "The specified service does not exist as an installed service.\r\n"},
    {ERROR_SERVICE_CANNOT_ACCEPT_CTRL,
     "The service cannot accept control messages at this time.\r\n"},
    {ERROR_SERVICE_NOT_ACTIVE, "The service has not been started.\r\n"},
    {ERROR_FAILED_SERVICE_CONTROLLER_CONNECT,
     "The service process could not connect to the service controller.\r\n"},
    {ERROR_DATABASE_DOES_NOT_EXIST, "The database specified does not exist.\r\n"},
    {ERROR_SERVICE_SPECIFIC_ERROR, "The service has returned a service-specific error code.\r\n"},
    {ERROR_SERVICE_LOGON_FAILED, "The service did not start due to a logon failure.\r\n"},
    {ERROR_SERVICE_MARKED_FOR_DELETE, "The specified service has been marked for deletion.\r\n"},
    {ERROR_SERVICE_EXISTS, "The specified service already exists.\r\n"},
    {ERROR_DUPLICATE_SERVICE_NAME,
     "The name is already in use as either a service name or a service display name.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION,
     "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
};

// Error 317: the system has no text for the requested message number.
constexpr DWORD kErrorMrMidNotFound = 317;

// Win32 codes wrapped as HRESULTs (facility 7) share the code's text.
const char* FindSystemText(DWORD code) {
  // For example, 0x80070005 has the upper half 0x8007, is cut to 5 and finds "Access is denied.";
  // 0x80004005 has another upper half, keeps its value and matches no row.
  if ((code & 0xFFFF0000u) == 0x80070000u) code &= 0xFFFFu;
  for (const SystemText& entry : kSystemTexts) {
    if (entry.code == code) return entry.text;
  }
  // The caller turns null into error 317.
  return nullptr;
}

}  // namespace

// Supports what the product asks for: system texts, ignoring inserts, with
// either an allocated result (released by LocalFree) or a caller's buffer.
extern "C" DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId,
                                       DWORD dwLanguageId, LPSTR lpBuffer, DWORD nSize,
                                       void* Arguments) {
  (void)lpSource;
  (void)dwLanguageId;
  (void)Arguments;
  // The buffer pointer is needed in both modes: with FORMAT_MESSAGE_ALLOCATE_BUFFER it is the
  // address that receives the new pointer.
  if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || lpBuffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Declared outside the branch below because text may point into it until the final copy.
  std::string ownText;
  const char* text = nullptr;
  // This lookup gets the message id as passed; an HRESULT is unwrapped only in FindSystemText.
  if (const char* failure = standin::LastErrorText(dwMessageId)) {
    ownText = std::string(failure) + "\r\n";
    text = ownText.c_str();
  } else {
    text = FindSystemText(dwMessageId);
  }
  if (text == nullptr) {
    SetLastError(kErrorMrMidNotFound);
    return 0;
  }
  // Excludes the terminating null, as does the returned length; the copies add one for it.
  size_t length = std::strlen(text);
  if ((dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // Must stay malloc, since LocalFree hands the pointer to free. nSize plays no part in this
    // mode.
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    std::memcpy(copy, text, length + 1);
    *reinterpret_cast<char**>(lpBuffer) = copy;
    return static_cast<DWORD>(length);
  }
  // The size must also cover the terminating null. "Access is denied." with its line ending is 19
  // characters, so 19 fails and 20 is enough. On failure the buffer is left untouched.
  if (nSize <= length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(lpBuffer, text, length + 1);
  return static_cast<DWORD>(length);
}

// Takes only memory from malloc, such as FormatMessageA's allocated result. Null is accepted, as
// free ignores it, and the null result is how LocalFree reports success.
extern "C" HLOCAL WINAPI LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}
