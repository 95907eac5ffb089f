// _open_osfhandle and _dup2 of the C runtime's low-level I/O, over POSIX
// descriptors: the C runtime's descriptor n is the process's descriptor n,
// so descriptors 1 and 2 are where printf, the JVM and every library of the
// process write standard output and error.
//
// _open_osfhandle gives a file handle a descriptor of its own, a duplicate
// of the handle's file, which writes where the handle writes (the append
// position of an append-only handle too). Where Windows' descriptor takes
// the handle over, so that closing the one closes the other, here the two
// stay apart: the handle is still to be closed with CloseHandle. The flags
// are taken as given; the handle's own access decides how it writes.
#include <fcntl.h>
#include <io.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <memory>

#include "file_objects.h"

extern "C" int _open_osfhandle(intptr_t osfhandle, int flags) {
  (void)flags;
  std::shared_ptr<standin::FileObject> file = standin::FileOf(reinterpret_cast<HANDLE>(osfhandle));
  if (file == nullptr) {
    errno = EBADF;
    return -1;
  }
  return ::fcntl(file->Descriptor(), F_DUPFD_CLOEXEC, 3);
}

extern "C" int _dup2(int fd1, int fd2) { return ::dup2(fd1, fd2) < 0 ? -1 : 0; }
