// The header check of a JVM library before it is loaded: each file image
// with the verdict its headers give, under the format it is read as.
// Images cut inside their first header, or whose header offsets point past
// their end, are no library; an ELF image whose program headers or
// loadable segments pass its end is cut short.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "CaseName.h"
#include "javahost/LibraryImage.h"

namespace {

// Builds small PE and ELF images in memory and checks the verdict CheckLibraryImage gives for
// each. Pe and Elf start as valid 64-bit libraries; a case changes a field or two, or cuts the
// finished bytes short, so that its verdict can be traced to that change. StringBytes then serves
// the image through the ImageBytes interface, refusing reads that pass its end as a short file
// would. The table pairs each image with the format it is read as, so an ELF image read as PE and
// the reverse are covered too.
class StringBytes : public ImageBytes {
 public:
  explicit StringBytes(std::string theBytes) : itsBytes(std::move(theBytes)) {}
  bool ReadAt(std::uint64_t theOffset, void* theBuffer, std::size_t theSize) override {
    // The offset is compared first, so the subtraction cannot wrap. Adding offset and size instead
    // could overflow for an offset near 2 to the 64 and let the read through. A read is served
    // whole or not at all.
    if (theOffset > itsBytes.size() || itsBytes.size() - theOffset < theSize) return false;
    std::memcpy(theBuffer, itsBytes.data() + theOffset, theSize);
    return true;
  }
  std::optional<std::uint64_t> Size() override { return itsBytes.size(); }

 private:
  std::string itsBytes;
};

// Low byte first, as PE fields are stored: 0x8664 becomes the bytes 64 86. The image grows with
// zeros when the field lies past its end.
void Put16(std::string& theImage, std::size_t theAt, unsigned theValue) {
  if (theImage.size() < theAt + 2) theImage.resize(theAt + 2, '\0');
  theImage[theAt] = static_cast<char>(theValue & 0xFF);
  theImage[theAt + 1] = static_cast<char>((theValue >> 8) & 0xFF);
}

void Put32(std::string& theImage, std::size_t theAt, std::uint32_t theValue) {
  Put16(theImage, theAt, theValue & 0xFFFF);
  Put16(theImage, theAt + 2, (theValue >> 16) & 0xFFFF);
}

// A PE image's headers: the DOS header with e_lfanew, "PE\0\0" there, the
// file header's machine and optional-header size, the optional header's
// magic, and padding to the size a real header has.
struct Pe {
  // Kept in the DOS header at 0x3C. The default leaves room for that header's 64 bytes and a stub
  // after it.
  std::uint32_t ntOffset = 0x80;
  // 0x8664 is x64; the cases also use 0x14C for i386 and 0xAA64 for ARM64.
  unsigned machine = 0x8664;
  unsigned optionalSize = 0xF0;
  // 0x20B marks a 64-bit optional header (PE32+), 0x10B a 32-bit one.
  unsigned magic = 0x20B;
  const char* signature = "PE";

  std::string Image() const {
    std::string image(0x200, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, ntOffset);
    // 26 is the 4-byte signature, the 20-byte file header and the 2-byte magic. The sum is made in
    // 64 bits: for the offset 0xFFFFFFF0 a 32-bit sum would wrap to 10 and the writes below would
    // go far outside the string. An offset past the end is thus stored in the DOS header while the
    // NT headers are left out.
    if (std::uint64_t{ntOffset} + 26 <= image.size()) {
      // Only the two letters are written; the two zero bytes of the signature are there from the
      // start.
      image[ntOffset] = signature[0];
      image[ntOffset + 1] = signature[1];
      Put16(image, ntOffset + 4, machine);
      // The size of the optional header is 16 bytes into the file header, and the optional header
      // itself begins after 20.
      Put16(image, ntOffset + 4 + 16, optionalSize);
      Put16(image, ntOffset + 4 + 20, magic);
    }
    return image;
  }
  // The same image, cut after theLength bytes.
  std::string Cut(std::size_t theLength) const { return Image().substr(0, theLength); }
};

// An ELF image: the header, the program headers at 64 (two PT_LOAD
// segments, the second one ending the mapped bytes, a PT_DYNAMIC and, when
// asked for, a PT_INTERP), the dynamic section and the interpreter's path
// inside the first segment, every field in the image's data encoding. A
// 32-bit image has only its identification, e_type and e_machine.
struct Elf {
  unsigned char elfClass = 2;  // ELFCLASS64
  unsigned char data = 1;      // ELFDATA2LSB
  unsigned type = 3;           // ET_DYN
  unsigned machine = 62;       // EM_X86_64
  // The size of a 64-bit program header; a 32-bit one has 32 bytes.
  unsigned programHeaderSize = 56;
  bool loads = true;
  // Also the length of the first PT_LOAD, so the two segments adjoin. With the defaults the second
  // ends at 0x400 + 0xC00 = 0x1000, exactly the file's size.
  std::uint64_t lastOffset = 0x400;  // the second PT_LOAD's p_offset
  std::uint64_t lastLength = 0xC00;  // and its p_filesz
  std::uint64_t fileSize = 0x1000;
  bool pie = false;            // DT_FLAGS_1 with DF_1_PIE
  bool interpreter = false;    // a PT_INTERP
  bool extendedCount = false;  // e_phnum PN_XNUM, the count in the first section header

  // The three places are clear of each other and of the headers: four program headers end at 64 +
  // 4 * 56 = 0x120, and one section header from 0x380 on ends at 0x3C0, still inside the first
  // segment.
  static constexpr std::size_t kDynamicAt = 0x200;
  static constexpr std::size_t kInterpreterAt = 0x300;
  static constexpr std::size_t kSectionsAt = 0x380;

  // Writes the lowest theLength bytes of the value in the image's own byte order. The type 3 in
  // two bytes becomes 03 00 for data 1 and 00 03 for data 2; an invalid encoding such as 0 is
  // written like 1.
  void Put(std::string& theImage, std::size_t theAt, std::uint64_t theValue,
           std::size_t theLength) const {
    if (theImage.size() < theAt + theLength) theImage.resize(theAt + theLength, '\0');
    for (std::size_t i = 0; i < theLength; ++i) {
      std::size_t at = data == 2 ? theAt + theLength - 1 - i : theAt + i;
      theImage[at] = static_cast<char>((theValue >> (8 * i)) & 0xFF);
    }
  }

  std::string Image() const {
    std::string image(64, '\0');
    // The last byte is the identification's version; the rest of the 16 bytes stays zero.
    const unsigned char identification[] = {0x7F, 'E', 'L', 'F', elfClass, data, 1};
    for (std::size_t i = 0; i < sizeof identification; ++i) {
      image[i] = static_cast<char>(identification[i]);
    }
    Put(image, 16, type, 2);
    Put(image, 18, machine, 2);
    // e_type and e_machine have the same offsets in both classes, the fields after e_version do
    // not. An image of another class ends here with its 64 bytes.
    if (elfClass != 2) return image;
    Put(image, 20, 1, 4);   // e_version
    Put(image, 32, 64, 8);  // e_phoff
    Put(image, 52, 64, 2);  // e_ehsize
    Put(image, 54, programHeaderSize, 2);
    struct Segment {
      std::uint32_t type;
      std::uint64_t offset, length;
    };
    std::vector<Segment> segments;
    // Comes before the loadable segments, as the ELF format demands. The length of 28 is the
    // path's 27 characters and its terminating zero.
    if (interpreter) segments.push_back({3, kInterpreterAt, 28});  // PT_INTERP
    if (loads) {
      segments.push_back({1, 0, lastOffset});  // PT_LOAD
      segments.push_back({1, lastOffset, lastLength});
    }
    // 0x30 bytes hold three dynamic entries of 16 bytes, a tag and a value each.
    segments.push_back({2, kDynamicAt, 0x30});  // PT_DYNAMIC
    // 0xFFFF says that the real count did not go into this field and is to be read from sh_info of
    // the first section header, written just below.
    Put(image, 56, extendedCount ? 0xFFFF : segments.size(), 2);
    if (extendedCount) {
      Put(image, 40, kSectionsAt, 8);                    // e_shoff
      Put(image, 58, 64, 2);                             // e_shentsize
      Put(image, 60, 1, 2);                              // e_shnum
      Put(image, kSectionsAt + 44, segments.size(), 4);  // sh_info
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
      // The step is the declared header size, so the table agrees with e_phentsize even where a
      // case makes that size wrong.
      std::size_t at = 64 + i * programHeaderSize;
      Put(image, at, segments[i].type, 4);
      Put(image, at + 8, segments[i].offset, 8);
      Put(image, at + 32, segments[i].length, 8);
      Put(image, at + 40, segments[i].length, 8);  // p_memsz
    }
    // Without this the first entry keeps its zero tag, which is DT_NULL and ends the dynamic
    // section at once.
    if (pie) {
      Put(image, kDynamicAt, 0x6FFFFFFB, 8);            // DT_FLAGS_1
      // A second flag is set beside DF_1_PIE, so a check has to test the bit; comparing the whole
      // value would miss it.
      Put(image, kDynamicAt + 8, 0x08000000 | 0x1, 8);  // DF_1_PIE | DF_1_NOW
    }
    Put(image, kDynamicAt + 16, 0, 8);  // DT_NULL
    Put(image, kDynamicAt + 24, 0, 8);
    if (interpreter) {
      const char path[] = "/lib64/ld-linux-x86-64.so.2";
      // sizeof counts the terminating zero, so it is written along with the path.
      for (std::size_t i = 0; i < sizeof path; ++i) {
        Put(image, kInterpreterAt + i, static_cast<unsigned char>(path[i]), 1);
      }
    }
    // Pads or trims to the file size whatever the segments claim. A segment offset of 0x10000
    // therefore still gives a file of 0x1000 bytes, which is how the case of a segment past its
    // file arises.
    image.resize(fileSize, '\0');
    return image;
  }
  // The same image, cut after theLength bytes.
  std::string Cut(std::size_t theLength) const { return Image().substr(0, theLength); }
};

// Starts from the valid default image, so a row shows just what it changes. The parameter is a
// plain function pointer, which a lambda without captures converts to.
Elf ElfWith(void (*theChange)(Elf&)) {
  Elf elf;
  theChange(elf);
  return elf;
}

struct ImageCase {
  const char* name;
  platform::LibraryImageStyle style;
  std::string image;
  ImageVerdict verdict;
  std::uint16_t machine = 0;  // checked for kOtherProcessor
  // The file length the headers call for: the end of the program headers or of the last loadable
  // segment.
  std::uint64_t needed = 0;   // checked for kCutShort, with the image's size
};

void PrintTo(const ImageCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class LibraryImageTest : public testing::TestWithParam<ImageCase> {};

TEST_P(LibraryImageTest, GivesTheVerdictOfItsHeader) {
  StringBytes bytes(GetParam().image);
  ImageCheck check = CheckLibraryImage(GetParam().style, bytes);
  EXPECT_EQ(check.verdict, GetParam().verdict);
  // The machine and the sizes are compared only for the verdicts that carry them; rows with
  // another verdict leave these fields at zero.
  if (GetParam().verdict == ImageVerdict::kOtherProcessor) {
    EXPECT_EQ(check.machine, GetParam().machine);
  }
  if (GetParam().verdict == ImageVerdict::kCutShort) {
    EXPECT_EQ(check.needed, GetParam().needed);
    EXPECT_EQ(check.size, GetParam().image.size());
  }
}

constexpr platform::LibraryImageStyle kPe = platform::kWindowsLibraryImage;
constexpr platform::LibraryImageStyle kElf = platform::kPosixLibraryImage;
// More than 200 characters, longer than a DOS or an ELF header, so it is turned down for its
// content and not for being short.
const std::string kText =
    "This is a text file where a JVM library should be.\r\n" + std::string(200, 'x');

Pe With(void (*theChange)(Pe&)) {
  Pe pe;
  theChange(pe);
  return pe;
}

// Cuts are chosen at the edge of a field or a segment. The PE magic takes up bytes 152 and 153, so
// a cut after 0x80 + 25 = 153 bytes leaves half of it. The ELF segments end at 0x1000: a cut to
// 0xFFF is one byte short and needs 0x1000, while a 0x3000-byte file cut to 0x1000 has lost
// nothing that is mapped.
INSTANTIATE_TEST_SUITE_P(
    Images, LibraryImageTest,
    testing::Values(
        ImageCase{"Pe64ForX64", kPe, Pe().Image(), ImageVerdict::kUsable},
        ImageCase{"Pe32ForI386", kPe, With([](Pe& p) {
                                        // Machine and magic are changed together here, as in a
                                        // real 32-bit library; the next two rows change one at a
                                        // time.
                                        p.machine = 0x14C;
                                        p.magic = 0x10B;
                                      }).Image(),
                  ImageVerdict::k32Bit},
        // Either mark alone makes it a 32-bit library.
        ImageCase{"Pe32MagicOnly", kPe, With([](Pe& p) { p.magic = 0x10B; }).Image(),
                  ImageVerdict::k32Bit},
        ImageCase{"I386MachineOnly", kPe, With([](Pe& p) { p.machine = 0x14C; }).Image(),
                  ImageVerdict::k32Bit},
        ImageCase{"Pe64ForArm64", kPe, With([](Pe& p) { p.machine = 0xAA64; }).Image(),
                  ImageVerdict::kOtherProcessor, 0xAA64},
        ImageCase{"UnknownOptionalMagic", kPe, With([](Pe& p) { p.magic = 0x107; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"NoOptionalHeader", kPe, With([](Pe& p) { p.optionalSize = 0; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"NoPeSignature", kPe, With([](Pe& p) { p.signature = "PX"; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"TextFile", kPe, kText, ImageVerdict::kNotALibrary},
        ImageCase{"EmptyFile", kPe, "", ImageVerdict::kNotALibrary},
        ImageCase{"MzOnly", kPe, "MZ", ImageVerdict::kNotALibrary},
        ImageCase{"CutInsideTheDosHeader", kPe, Pe().Cut(0x3E), ImageVerdict::kNotALibrary},
        ImageCase{"CutBeforeTheSignature", kPe, Pe().Cut(0x80), ImageVerdict::kNotALibrary},
        ImageCase{"CutBeforeTheOptionalMagic", kPe, Pe().Cut(0x80 + 25),
                  ImageVerdict::kNotALibrary},
        ImageCase{"NtOffsetPastTheEnd", kPe, With([](Pe& p) { p.ntOffset = 0x10000; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"NtOffsetNegative", kPe, With([](Pe& p) { p.ntOffset = 0xFFFFFFF0u; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfUnderPe", kPe, Elf().Image(), ImageVerdict::kNotALibrary},

        ImageCase{"Elf64SharedObject", kElf, Elf().Image(), ImageVerdict::kUsable},
        ImageCase{"Elf64BigEndian", kElf, ElfWith([](Elf& e) { e.data = 2; }).Image(),
                  ImageVerdict::kUsable},
        ImageCase{"Elf32SharedObject", kElf, ElfWith([](Elf& e) { e.elfClass = 1; }).Image(),
                  ImageVerdict::k32Bit},
        ImageCase{"Elf64ForAArch64", kElf, ElfWith([](Elf& e) { e.machine = 183; }).Image(),
                  ImageVerdict::kOtherProcessor, 183},
        ImageCase{"ElfExecutable", kElf, ElfWith([](Elf& e) { e.type = 2; }).Image(),
                  ImageVerdict::kExecutable},
        ImageCase{"ElfPositionIndependentExecutable", kElf, ElfWith([](Elf& e) {
                                                              // Both marks are set, as in a real executable of
                                                              // this kind. The next row sets the interpreter alone
                                                              // and stays usable, so it is the PIE flag that makes
                                                              // the difference.
                                                              e.pie = true;
                                                              e.interpreter = true;
                                                            }).Image(),
                  ImageVerdict::kExecutable},
        // As the C library: a shared object that can be run, too.
        ImageCase{"ElfSharedObjectWithAnInterpreter", kElf,
                  ElfWith([](Elf& e) { e.interpreter = true; }).Image(), ImageVerdict::kUsable},
        ImageCase{"ElfObjectFile", kElf, ElfWith([](Elf& e) { e.type = 1; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfNoClass", kElf, ElfWith([](Elf& e) { e.elfClass = 0; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfNoDataEncoding", kElf, ElfWith([](Elf& e) { e.data = 0; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfNoLoadableSegment", kElf, ElfWith([](Elf& e) { e.loads = false; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfProgramHeadersTooSmall", kElf,
                  ElfWith([](Elf& e) { e.programHeaderSize = 32; }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfSegmentEndPastTwoToThe64", kElf, ElfWith([](Elf& e) {
                                                         // The segment starts at 0xFFFFFFFFFFFFFFEF, and
                                                         // 0x100 more wraps to 0xEF, an end that would seem
                                                         // to lie well inside the file. The sum has to be
                                                         // recognised as overflowing, and the verdict is no
                                                         // library rather than cut short, since no file could
                                                         // be long enough.
                                                         e.lastOffset = ~std::uint64_t{0} - 0x10;
                                                         e.lastLength = 0x100;
                                                       }).Image(),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfProgramHeaderCountInItsFirstSection", kElf,
                  ElfWith([](Elf& e) { e.extendedCount = true; }).Image(), ImageVerdict::kUsable},
        // Section headers and symbols after the segments are not mapped.
        ImageCase{"ElfWithBytesAfterItsSegments", kElf,
                  ElfWith([](Elf& e) { e.fileSize = 0x3000; }).Image(), ImageVerdict::kUsable},
        ImageCase{"ElfCutAfterItsSegments", kElf,
                  ElfWith([](Elf& e) { e.fileSize = 0x3000; }).Cut(0x1000), ImageVerdict::kUsable},
        ImageCase{"EmptyFileUnderElf", kElf, "", ImageVerdict::kNotALibrary},
        ImageCase{"ElfCutInsideItsIdentification", kElf, Elf().Cut(10), ImageVerdict::kNotALibrary},
        ImageCase{"ElfCutBeforeItsType", kElf, Elf().Cut(17), ImageVerdict::kNotALibrary},
        ImageCase{"ElfCutInsideItsHeader", kElf, Elf().Cut(40), ImageVerdict::kNotALibrary},
        // Three program headers of 56 bytes from 64 on.
        ImageCase{"ElfCutInsideItsProgramHeaders", kElf, Elf().Cut(100), ImageVerdict::kCutShort, 0,
                  64 + 3 * 56},
        ImageCase{"ElfCutInsideItsFirstSegment", kElf, Elf().Cut(0x300), ImageVerdict::kCutShort, 0,
                  0x1000},
        ImageCase{"ElfCutInsideItsLastSegment", kElf, Elf().Cut(0x800), ImageVerdict::kCutShort, 0,
                  0x1000},
        ImageCase{"ElfCutJustShortOfItsSegmentsEnd", kElf, Elf().Cut(0xFFF),
                  ImageVerdict::kCutShort, 0, 0x1000},
        ImageCase{"ElfSegmentPastItsFile", kElf,
                  ElfWith([](Elf& e) { e.lastOffset = 0x10000; }).Image(), ImageVerdict::kCutShort,
                  0, 0x10000 + 0xC00},
        ImageCase{"ElfBigEndianCut", kElf, ElfWith([](Elf& e) { e.data = 2; }).Cut(0x800),
                  ImageVerdict::kCutShort, 0, 0x1000},
        ImageCase{"TextUnderElf", kElf, kText, ImageVerdict::kNotALibrary},
        ImageCase{"PeUnderElf", kElf, Pe().Image(), ImageVerdict::kNotALibrary}),
    testsupport::CaseNameFrom<&ImageCase::name>{});

}  // namespace
