// CreateFileA, WriteFile and ReadFile for files opened as the logger opens its log:
// append-only access (FILE_APPEND_DATA, with or without GENERIC_READ),
// created when missing (OPEN_ALWAYS), written synchronously; and write
// access to an existing file (GENERIC_WRITE, OPEN_EXISTING), through which
// the logger takes back a line the file system cut short, with
// GetFileSizeEx, SetFilePointerEx and SetEndOfFile; and read access to an
// existing file (GENERIC_READ, OPEN_EXISTING), read with ReadFile, through
// which the header of a library is read before it is loaded. A folder
// opened so is refused with ERROR_ACCESS_DENIED, as a CreateFileA without
// FILE_FLAG_BACKUP_SEMANTICS refuses it. Other access rights
// and dispositions fail with ERROR_INVALID_PARAMETER. Share modes
// are accepted and not enforced: POSIX has no share-deny opens, so every
// file is shared as FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
// would share it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "file_objects.h"
#include "standin_state.h"

namespace standin {

FileObject::~FileObject() { ::close(itsDescriptor); }

std::shared_ptr<FileObject> FileOf(HANDLE handle) {
  HandleUse use(handle);
  if (use.File() == nullptr) return nullptr;
  return std::shared_ptr<FileObject>(use.Reference(), use.File());
}

}  // namespace standin

namespace {

// Opens the file as OPEN_ALWAYS does: created when missing (last error
// ERROR_SUCCESS), opened as it is when it exists (ERROR_ALREADY_EXISTS).
// Telling the two apart takes an exclusive create first; a file removed
// between that and the plain open is tried again.
int OpenAlways(const char* thePath, int theFlags, DWORD& theLastError) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int descriptor = ::open(thePath, theFlags | O_CREAT | O_EXCL, 0666);
    if (descriptor >= 0) {
      theLastError = ERROR_SUCCESS;
      return descriptor;
    }
    if (errno != EEXIST) break;
    descriptor = ::open(thePath, theFlags);
    if (descriptor >= 0) {
      theLastError = ERROR_ALREADY_EXISTS;
      return descriptor;
    }
    if (errno != ENOENT) break;
  }
  theLastError = standin::Win32ErrorFromErrno(errno);
  return -1;
}

// Why an existing file could not be opened: as on Windows, a name missing
// from a folder that is there is ERROR_FILE_NOT_FOUND, one in a folder that
// is not ERROR_PATH_NOT_FOUND.
DWORD ReadOpenError(const char* thePath, int theErrno) {
  if (theErrno != ENOENT) return standin::Win32ErrorFromErrno(theErrno);
  std::string folder = thePath;
  std::string::size_type cut = folder.rfind('/');
  folder = cut == std::string::npos ? "." : cut == 0 ? "/" : folder.substr(0, cut);
  struct stat status {};
  bool folderExists = ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  return folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

}  // namespace

extern "C" HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                     DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE hTemplateFile) {
  (void)dwShareMode;
  (void)dwFlagsAndAttributes;
  (void)hTemplateFile;
  if (lpFileName == nullptr || *lpFileName == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  bool reads = dwDesiredAccess == (GENERIC_READ | FILE_APPEND_DATA);
  bool appends = reads || dwDesiredAccess == FILE_APPEND_DATA;
  bool writesExisting = dwDesiredAccess == GENERIC_WRITE && dwCreationDisposition == OPEN_EXISTING;
  bool readsExisting = dwDesiredAccess == GENERIC_READ && dwCreationDisposition == OPEN_EXISTING;
  if (!(appends && dwCreationDisposition == OPEN_ALWAYS) && !writesExisting && !readsExisting) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Handles are not inherited by child processes unless asked for.
  bool inherited = lpSecurityAttributes != nullptr && lpSecurityAttributes->bInheritHandle;
  DWORD lastError = ERROR_SUCCESS;
  int descriptor;
  if (writesExisting) {
    descriptor = ::open(lpFileName, O_WRONLY | (inherited ? 0 : O_CLOEXEC));
    if (descriptor < 0) lastError = standin::Win32ErrorFromErrno(errno);
  } else if (readsExisting) {
    descriptor = ::open(lpFileName, O_RDONLY | (inherited ? 0 : O_CLOEXEC));
    if (descriptor < 0) lastError = ReadOpenError(lpFileName, errno);
    struct stat status {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
      ::close(descriptor);
      descriptor = -1;
      lastError = ERROR_ACCESS_DENIED;
    }
  } else {
    int flags = (reads ? O_RDWR : O_WRONLY) | O_APPEND | (inherited ? 0 : O_CLOEXEC);
    descriptor = OpenAlways(lpFileName, flags, lastError);
  }
  if (descriptor < 0) {
    SetLastError(lastError);
    return INVALID_HANDLE_VALUE;
  }
  std::shared_ptr<standin::FileObject> file;
  try {
    file = std::make_shared<standin::FileObject>(descriptor);
  } catch (const std::bad_alloc&) {
    ::close(descriptor);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = standin::OpenHandle(std::move(file));
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(lastError);
  return handle;
}

// One write(2) per call: with O_APPEND the system puts the bytes at the end
// of the file in one step, whoever else appends. A write that the file
// system cuts short (no room for all of it) reports the bytes it took, as
// WriteFile reports a partial write, and nothing more is written: the rest
// would land after whatever another writer appends meanwhile. A write that
// takes nothing fails with the error (ERROR_DISK_FULL for ENOSPC). The
// handle is looked up without a lock or a reference count, so the call
// costs little more than its write(2), as the system call it stands for.
extern "C" BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  if (lpOverlapped != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  standin::HandleUse use(hFile);
  standin::FileObject* file = use.File();
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (nNumberOfBytesToWrite == 0) return TRUE;
  ssize_t written;
  do {
    written = ::write(file->Descriptor(), lpBuffer, nNumberOfBytesToWrite);
  } while (written < 0 && errno == EINTR);
  if (written < 0) {
    SetLastError(standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = static_cast<DWORD>(written);
  return TRUE;
}

// Reads from the handle's position on, as many bytes as one read(2) gives;
// at the end of the file none, and the call succeeds.
extern "C" BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  if (lpOverlapped != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (nNumberOfBytesToRead == 0) return TRUE;
  ssize_t got;
  do {
    got = ::read(file->Descriptor(), lpBuffer, nNumberOfBytesToRead);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    SetLastError(errno == EBADF ? ERROR_ACCESS_DENIED : standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = static_cast<DWORD>(got);
  return TRUE;
}

extern "C" BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr || lpFileSize == nullptr) {
    SetLastError(file == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat status {};
  if (::fstat(file->Descriptor(), &status) != 0) {
    SetLastError(standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  lpFileSize->QuadPart = status.st_size;
  return TRUE;
}

// The handle's file position. With O_APPEND every write moves it to the end
// of what that write stored, as Windows moves the position of a handle past
// the bytes it wrote.
extern "C" BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove,
                                        PLARGE_INTEGER lpNewFilePointer, DWORD dwMoveMethod) {
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR : -1;
  if (dwMoveMethod == FILE_END) whence = SEEK_END;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t position =
      ::lseek(file->Descriptor(), static_cast<off_t>(liDistanceToMove.QuadPart), whence);
  if (position < 0) {
    SetLastError(errno == EINVAL ? ERROR_INVALID_PARAMETER : standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpNewFilePointer != nullptr) lpNewFilePointer->QuadPart = position;
  return TRUE;
}

// Ends the file at the handle's position.
extern "C" BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  std::shared_ptr<standin::FileObject> file = standin::FileOf(hFile);
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  off_t position = ::lseek(file->Descriptor(), 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(file->Descriptor(), position) != 0) {
    SetLastError(standin::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}
