// A library file opened for reading its headers, closed with the object.
#ifndef LAUNCHSVC_JAVAHOST_LIBRARYFILE_H
#define LAUNCHSVC_JAVAHOST_LIBRARYFILE_H

#include <windows.h>

#include <string>

#include "javahost/LibraryImage.h"

class LibraryFile : public ImageBytes {
 public:
  // Opens the existing file thePath for reading, shared with readers.
  explicit LibraryFile(const std::string& thePath);
  ~LibraryFile() override;

  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;

  bool IsOpen() const { return itsHandle != INVALID_HANDLE_VALUE; }
  // The last error of the open that failed; ERROR_SUCCESS when it is open.
  DWORD OpenError() const { return itsOpenError; }

  bool ReadAt(std::uint64_t theOffset, void* theBuffer, std::size_t theSize) override;
  std::optional<std::uint64_t> Size() override;

 private:
  HANDLE itsHandle;
  DWORD itsOpenError = ERROR_SUCCESS;
};

#endif
