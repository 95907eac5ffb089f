#include "javahost/ElfImage.h"

#include <limits>

namespace {

constexpr unsigned char kElfClass32 = 1;  // ELFCLASS32
constexpr unsigned char kElfClass64 = 2;  // ELFCLASS64
constexpr unsigned char kElfDataLsb = 1;  // ELFDATA2LSB
constexpr unsigned char kElfDataMsb = 2;  // ELFDATA2MSB
constexpr std::uint16_t kTypeExec = 2;    // ET_EXEC
constexpr std::uint16_t kTypeDyn = 3;     // ET_DYN

// Elf64_Ehdr: e_ident[16], e_type, e_machine, e_version, e_entry, e_phoff,
// e_shoff, e_flags, e_ehsize, e_phentsize, e_phnum, e_shentsize, ...
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kMachineAt = 18;
constexpr std::size_t kPhoffAt = 32;
constexpr std::size_t kShoffAt = 40;
constexpr std::size_t kPhentsizeAt = 54;
constexpr std::size_t kPhnumAt = 56;
constexpr std::size_t kShentsizeAt = 58;
// e_phnum PN_XNUM: the count is the first section header's sh_info.
constexpr std::uint16_t kPhnumExtended = 0xFFFF;
constexpr std::size_t kSectionHeaderSize = 64;  // Elf64_Shdr
constexpr std::size_t kShInfoAt = 44;

// Elf64_Phdr: p_type, p_flags, p_offset, p_vaddr, p_paddr, p_filesz, ...
constexpr std::size_t kProgramHeaderSize = 56;
constexpr std::size_t kOffsetAt = 8;
constexpr std::size_t kFileSizeAt = 32;
constexpr std::uint32_t kLoad = 1;     // PT_LOAD
constexpr std::uint32_t kDynamic = 2;  // PT_DYNAMIC

// Elf64_Dyn: d_tag, d_val.
constexpr std::size_t kDynamicEntrySize = 16;
constexpr std::uint64_t kTagNull = 0;             // DT_NULL
constexpr std::uint64_t kTagFlags1 = 0x6FFFFFFB;  // DT_FLAGS_1
constexpr std::uint64_t kFlag1Pie = 0x08000000;   // DF_1_PIE

// Reads the header's fields in the file's data encoding.
class Fields {
 public:
  explicit Fields(bool theBigEndian) : itsBigEndian(theBigEndian) {}
  std::uint64_t Read(const unsigned char* theBytes, std::size_t theLength) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < theLength; ++i) {
      std::size_t at = itsBigEndian ? i : theLength - 1 - i;
      value = (value << 8) | theBytes[at];
    }
    return value;
  }
  std::uint16_t U16(const unsigned char* theBytes) const {
    return static_cast<std::uint16_t>(Read(theBytes, 2));
  }
  std::uint32_t U32(const unsigned char* theBytes) const {
    return static_cast<std::uint32_t>(Read(theBytes, 4));
  }
  std::uint64_t U64(const unsigned char* theBytes) const { return Read(theBytes, 8); }

 private:
  bool itsBigEndian;
};

ImageCheck Verdict(ImageVerdict theVerdict) { return ImageCheck{theVerdict}; }

ImageCheck CutShort(std::uint64_t theNeeded, std::uint64_t theSize) {
  ImageCheck check{ImageVerdict::kCutShort};
  check.needed = theNeeded;
  check.size = theSize;
  return check;
}

// theOffset + theLength, or std::nullopt when that passes 2^64.
std::optional<std::uint64_t> End(std::uint64_t theOffset, std::uint64_t theLength) {
  if (theOffset > std::numeric_limits<std::uint64_t>::max() - theLength) return std::nullopt;
  return theOffset + theLength;
}

// The program headers' count, from e_phnum or, for PN_XNUM, the first
// section header; std::nullopt when that cannot be read.
std::optional<std::uint64_t> ProgramHeaderCount(const Fields& theFields,
                                                const unsigned char* theHeader,
                                                ImageBytes& theBytes) {
  std::uint16_t count = theFields.U16(theHeader + kPhnumAt);
  if (count != kPhnumExtended) return count;
  unsigned char section[kSectionHeaderSize];
  if (theFields.U16(theHeader + kShentsizeAt) < kSectionHeaderSize ||
      !theBytes.ReadAt(theFields.U64(theHeader + kShoffAt), section, sizeof section)) {
    return std::nullopt;
  }
  return theFields.U32(section + kShInfoAt);
}

// Whether the dynamic section at theOffset, theLength bytes long, carries
// DF_1_PIE; false when it cannot be read.
bool MarkedPie(const Fields& theFields, std::uint64_t theOffset, std::uint64_t theLength,
               ImageBytes& theBytes) {
  for (std::uint64_t at = 0; at + kDynamicEntrySize <= theLength; at += kDynamicEntrySize) {
    unsigned char entry[kDynamicEntrySize];
    if (!theBytes.ReadAt(theOffset + at, entry, sizeof entry)) return false;
    std::uint64_t tag = theFields.U64(entry);
    if (tag == kTagNull) return false;
    if (tag == kTagFlags1) return (theFields.U64(entry + 8) & kFlag1Pie) != 0;
  }
  return false;
}

}  // namespace

ImageCheck CheckElfImage(std::uint16_t theMachine, ImageBytes& theBytes) {
  // e_ident (16 bytes: magic, EI_CLASS at 4, EI_DATA at 5), then e_type.
  unsigned char header[kHeaderSize];
  if (!theBytes.ReadAt(0, header, 18) || header[0] != 0x7F || header[1] != 'E' ||
      header[2] != 'L' || header[3] != 'F') {
    return Verdict(ImageVerdict::kNotALibrary);
  }
  unsigned char elfClass = header[4];
  unsigned char data = header[5];
  if (data != kElfDataLsb && data != kElfDataMsb) return Verdict(ImageVerdict::kNotALibrary);
  if (elfClass != kElfClass32 && elfClass != kElfClass64) {
    return Verdict(ImageVerdict::kNotALibrary);
  }
  const Fields fields(data == kElfDataMsb);
  std::uint16_t type = fields.U16(header + 16);
  if (type == kTypeExec) return Verdict(ImageVerdict::kExecutable);
  if (type != kTypeDyn) return Verdict(ImageVerdict::kNotALibrary);
  if (elfClass == kElfClass32) return Verdict(ImageVerdict::k32Bit);

  if (!theBytes.ReadAt(0, header, sizeof header)) return Verdict(ImageVerdict::kNotALibrary);
  std::uint16_t machine = fields.U16(header + kMachineAt);
  if (machine != theMachine) {
    ImageCheck check{ImageVerdict::kOtherProcessor};
    check.machine = machine;
    return check;
  }

  std::optional<std::uint64_t> size = theBytes.Size();
  if (!size) return Verdict(ImageVerdict::kNotALibrary);
  std::uint64_t tableAt = fields.U64(header + kPhoffAt);
  std::uint16_t entrySize = fields.U16(header + kPhentsizeAt);
  if (entrySize < kProgramHeaderSize) return Verdict(ImageVerdict::kNotALibrary);
  std::optional<std::uint64_t> count = ProgramHeaderCount(fields, header, theBytes);
  if (!count) {
    std::optional<std::uint64_t> sectionEnd =
        End(fields.U64(header + kShoffAt), kSectionHeaderSize);
    return sectionEnd && *sectionEnd > *size ? CutShort(*sectionEnd, *size)
                                             : Verdict(ImageVerdict::kNotALibrary);
  }
  // At most 2^32 entries of at most 2^16 bytes: the product cannot overflow.
  std::optional<std::uint64_t> tableEnd = End(tableAt, *count * entrySize);
  if (!tableEnd) return Verdict(ImageVerdict::kNotALibrary);
  if (*tableEnd > *size) return CutShort(*tableEnd, *size);

  std::uint64_t mappedEnd = 0;
  bool loads = false;
  std::optional<std::uint64_t> dynamicAt;
  std::uint64_t dynamicLength = 0;
  for (std::uint64_t i = 0; i < *count; ++i) {
    unsigned char entry[kProgramHeaderSize];
    if (!theBytes.ReadAt(tableAt + i * entrySize, entry, sizeof entry)) {
      return Verdict(ImageVerdict::kNotALibrary);
    }
    std::uint32_t kind = fields.U32(entry);
    if (kind != kLoad && kind != kDynamic) continue;
    std::uint64_t offset = fields.U64(entry + kOffsetAt);
    std::uint64_t length = fields.U64(entry + kFileSizeAt);
    std::optional<std::uint64_t> end = End(offset, length);
    if (!end) return Verdict(ImageVerdict::kNotALibrary);
    if (*end > mappedEnd) mappedEnd = *end;
    if (kind == kLoad) {
      loads = true;
    } else {
      dynamicAt = offset;
      dynamicLength = length;
    }
  }
  // Nothing to map is nothing the loader can open.
  if (!loads) return Verdict(ImageVerdict::kNotALibrary);
  if (mappedEnd > *size) return CutShort(mappedEnd, *size);
  if (dynamicAt && MarkedPie(fields, *dynamicAt, dynamicLength, theBytes)) {
    return Verdict(ImageVerdict::kExecutable);
  }
  return Verdict(ImageVerdict::kUsable);
}
