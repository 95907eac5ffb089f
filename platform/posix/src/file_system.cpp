// CreateDirectoryA, and the errno-to-Win32 mapping of the stand-in.
#include <sys/stat.h>

#include <cerrno>

#include "standin_state.h"

namespace standin {

// Translates errno values into Win32 error codes and creates single directories, reporting
// failures through that translation. Several errno values share one code, so the result cannot be
// mapped back.
DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    // Cannot tell a missing file from a missing folder; ReadOpenError makes that distinction
    // itself before coming here.
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EPERM: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOSPC: return ERROR_DISK_FULL;
    case EDQUOT: return ERROR_DISK_FULL;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    // Any errno not listed, EINVAL for example, ends up here.
    default: return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace standin

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttributes) {
  (void)lpSecurityAttributes;
  if (lpPathName == nullptr || *lpPathName == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Creates only the last path component: a missing parent gives ENOENT, hence
  // ERROR_PATH_NOT_FOUND. The umask may narrow 0755.
  if (mkdir(lpPathName, 0755) != 0) {
    SetLastError(standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
