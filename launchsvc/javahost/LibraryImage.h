// What a library file's header says about it, read before the library is
// loaded: whether it is a library of the platform's format at all, and
// whether it is one a 64-bit process can load.
#ifndef LAUNCHSVC_JAVAHOST_LIBRARYIMAGE_H
#define LAUNCHSVC_JAVAHOST_LIBRARYIMAGE_H

#include <PlatformTraits.h>

#include <cstddef>
#include <cstdint>

// The bytes of a file, read at any offset.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // Fills theBuffer with theSize bytes from theOffset; false when the file
  // holds fewer there or cannot be read.
  virtual bool ReadAt(std::uint64_t theOffset, void* theBuffer, std::size_t theSize) = 0;
};

enum class ImageVerdict {
  kUsable,          // a 64-bit library of the format, for x64 where the format says
  kNotALibrary,     // not of the format, or cut short inside its headers
  k32Bit,           // a 32-bit library of the format
  kOtherProcessor,  // a 64-bit PE library for a processor other than x64
};

struct ImageCheck {
  ImageVerdict verdict = ImageVerdict::kNotALibrary;
  std::uint16_t machine = 0;  // the PE header's machine, for kOtherProcessor
};

// Reads as much of the headers as the verdict needs. PE: the DOS header's
// "MZ" and e_lfanew, at e_lfanew "PE\0\0", the file header's machine and the
// optional header's magic (PE32 or PE32+). ELF: the identification (magic,
// class, data encoding) and e_type, which a shared library has as ET_DYN.
ImageCheck CheckLibraryImage(platform::LibraryFormat theFormat, ImageBytes& theBytes);

#endif
