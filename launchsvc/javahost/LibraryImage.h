// What a library file's headers say about it, read before the library is
// loaded: whether it is a library of the platform's format at all, whether
// it is one this 64-bit process can load, and, for ELF, whether the file
// holds every byte its loadable segments are mapped from.
#ifndef LAUNCHSVC_JAVAHOST_LIBRARYIMAGE_H
#define LAUNCHSVC_JAVAHOST_LIBRARYIMAGE_H

#include <PlatformTraits.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// The bytes of a file, read at any offset.
class ImageBytes {
 public:
  virtual ~ImageBytes() = default;
  // Fills theBuffer with theSize bytes from theOffset; false when the file
  // holds fewer there or cannot be read.
  virtual bool ReadAt(std::uint64_t theOffset, void* theBuffer, std::size_t theSize) = 0;
  // The file's length in bytes; std::nullopt when it cannot be told.
  virtual std::optional<std::uint64_t> Size() = 0;
};

enum class ImageVerdict {
  kUsable,          // a 64-bit library of the format for the style's processor
  kNotALibrary,     // not of the format, or cut short inside its first header
  k32Bit,           // a 32-bit library of the format
  kOtherProcessor,  // a 64-bit library for a processor other than the style's
  kCutShort,        // ELF: the file ends before what its headers say it holds
  kExecutable,      // ELF: a program (ET_EXEC, or a position-independent one)
};

struct ImageCheck {
  ImageVerdict verdict = ImageVerdict::kNotALibrary;
  std::uint16_t machine = 0;  // the header's machine, for kOtherProcessor
  std::uint64_t needed = 0;   // for kCutShort: the bytes the headers say the file holds
  std::uint64_t size = 0;     // for kCutShort: the bytes it holds
};

// Reads as much of the headers as the verdict needs.
//
// PE: the DOS header's "MZ" and e_lfanew, at e_lfanew "PE\0\0", the file
// header's machine and the optional header's magic (PE32 or PE32+).
//
// ELF: the identification (magic, class, data encoding), e_type (ET_DYN for
// a shared object, ET_EXEC for a program) and e_machine, then the program
// headers: every PT_LOAD segment's bytes (p_offset + p_filesz) and the
// dynamic section must lie inside the file, or mapping them would fault the
// process once it touches them. A position-independent executable is ET_DYN
// too; it is told by DF_1_PIE in DT_FLAGS_1, the linker's mark that the
// system loader refuses to open as a library. A PT_INTERP alone does not
// tell: the C library has one, so that it can be run, and is a library.
ImageCheck CheckLibraryImage(const platform::LibraryImageStyle& theStyle, ImageBytes& theBytes);

#endif
