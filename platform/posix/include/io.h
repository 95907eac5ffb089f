// POSIX stand-in for the part of the C runtime's <io.h> that the product
// calls: binding a descriptor to a Win32 file handle. Declarations only;
// the stand-in library implements them on POSIX descriptors.
#ifndef LAUNCHSVC_STANDIN_IO_H
#define LAUNCHSVC_STANDIN_IO_H

#include <cstdint>

extern "C" {
// A new descriptor that writes to the file of the handle; -1 for a handle
// that is no open file.
int _open_osfhandle(std::intptr_t osfhandle, int flags);
// Makes fd2 a descriptor of fd1's file, closing what fd2 was first; 0 on
// success, -1 on failure.
int _dup2(int fd1, int fd2);
}

#endif
