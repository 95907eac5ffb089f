#include "javahost/LibraryImage.h"

#include "javahost/ElfImage.h"

namespace {

constexpr std::uint16_t kMachineI386 = 0x014C;    // IMAGE_FILE_MACHINE_I386
constexpr std::uint16_t kMagicPe32 = 0x010B;      // IMAGE_NT_OPTIONAL_HDR32_MAGIC
constexpr std::uint16_t kMagicPe32Plus = 0x020B;  // IMAGE_NT_OPTIONAL_HDR64_MAGIC

std::uint16_t Little16(const unsigned char* theBytes) {
  // The low byte comes first: 64 86 gives 0x8664, whatever the byte order of the host.
  return static_cast<std::uint16_t>(theBytes[0] | (theBytes[1] << 8));
}

std::uint32_t Little32(const unsigned char* theBytes) {
  return static_cast<std::uint32_t>(theBytes[0]) | (static_cast<std::uint32_t>(theBytes[1]) << 8) |
         (static_cast<std::uint32_t>(theBytes[2]) << 16) |
         (static_cast<std::uint32_t>(theBytes[3]) << 24);
}

ImageCheck Verdict(ImageVerdict theVerdict, std::uint16_t theMachine = 0) {
  // The machine stays 0 unless the caller passes the one it read, as the kOtherProcessor verdict
  // must for its message.
  return ImageCheck{theVerdict, theMachine};
}

ImageCheck CheckPortableExecutable(std::uint16_t theMachine, ImageBytes& theBytes) {
  // IMAGE_DOS_HEADER: e_magic at 0, e_lfanew (a LONG) at 0x3C.
  unsigned char dos[64];
  if (!theBytes.ReadAt(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') {
    return Verdict(ImageVerdict::kNotALibrary);
  }
  std::uint32_t ntOffset = Little32(dos + 0x3C);
  // A negative e_lfanew points nowhere.
  if (ntOffset > 0x7FFFFFFFu) return Verdict(ImageVerdict::kNotALibrary);
  // "PE\0\0", IMAGE_FILE_HEADER (20 bytes: Machine at 0, SizeOfOptionalHeader
  // at 16), then the optional header's Magic.
  unsigned char nt[4 + 20 + 2];
  if (!theBytes.ReadAt(ntOffset, nt, sizeof nt) || nt[0] != 'P' || nt[1] != 'E' || nt[2] != 0 ||
      nt[3] != 0) {
    return Verdict(ImageVerdict::kNotALibrary);
  }
  std::uint16_t machine = Little16(nt + 4);
  std::uint16_t optionalSize = Little16(nt + 4 + 16);
  std::uint16_t magic = Little16(nt + 4 + 20);
  if (optionalSize < 2) return Verdict(ImageVerdict::kNotALibrary);
  if (machine == kMachineI386 || magic == kMagicPe32) return Verdict(ImageVerdict::k32Bit, machine);
  if (magic != kMagicPe32Plus) return Verdict(ImageVerdict::kNotALibrary);
  if (machine != theMachine) return Verdict(ImageVerdict::kOtherProcessor, machine);
  return Verdict(ImageVerdict::kUsable, machine);
}

}  // namespace

ImageCheck CheckLibraryImage(const platform::LibraryImageStyle& theStyle, ImageBytes& theBytes) {
  switch (theStyle.format) {
    case platform::LibraryFormat::kPortableExecutable:
      return CheckPortableExecutable(theStyle.machine, theBytes);
    case platform::LibraryFormat::kElf: return CheckElfImage(theStyle.machine, theBytes);
  }
  return Verdict(ImageVerdict::kNotALibrary);
}
