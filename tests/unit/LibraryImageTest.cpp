// The header check of a JVM library before it is loaded: each file image
// with the verdict its header gives, under the format it is read as.
// Images cut short, or whose offsets point past their end, are no library.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "javahost/LibraryImage.h"

namespace {

using platform::LibraryFormat;

// Builds PE and ELF headers in strings and checks the verdict that CheckLibraryImage gives on
// them. StringBytes serves such a string through ImageBytes and refuses a read that passes its
// end, which is how a cut file shows itself. Pe starts as a usable 64-bit image, and rows change
// its fields through With; Elf makes the ELF counterpart from its arguments. The format is passed
// in, so both kinds are checked in one program.
class StringBytes : public ImageBytes {
 public:
  explicit StringBytes(std::string theBytes) : itsBytes(std::move(theBytes)) {}
  // A read is whole or fails: nothing is copied when fewer than theSize bytes remain.
  bool ReadAt(std::uint64_t theOffset, void* theBuffer, std::size_t theSize) override {
    // The offset is tested first because the subtraction is unsigned and would wrap for an offset
    // past the end. With 2 bytes, offset 1 and size 2, 2 - 1 = 1 is less than 2 and the read
    // fails.
    if (theOffset > itsBytes.size() || itsBytes.size() - theOffset < theSize) return false;
    std::memcpy(theBuffer, itsBytes.data() + theOffset, theSize);
    return true;
  }

 private:
  std::string itsBytes;
};

// Stores the low 16 bits with the low byte first, growing the image with zero bytes where needed:
// 0x8664 becomes 64 86.
void Put16(std::string& theImage, std::size_t theAt, unsigned theValue) {
  if (theImage.size() < theAt + 2) theImage.resize(theAt + 2, '\0');
  theImage[theAt] = static_cast<char>(theValue & 0xFF);
  theImage[theAt + 1] = static_cast<char>((theValue >> 8) & 0xFF);
}

// The low half goes first, so all four bytes are little-endian: 0x80 becomes 80 00 00 00.
void Put32(std::string& theImage, std::size_t theAt, std::uint32_t theValue) {
  Put16(theImage, theAt, theValue & 0xFFFF);
  Put16(theImage, theAt + 2, (theValue >> 16) & 0xFFFF);
}

// A PE image's headers: the DOS header with e_lfanew, "PE\0\0" there, the
// file header's machine and optional-header size, the optional header's
// magic, and padding to the size a real header has.
struct Pe {
  // Written at 0x3C of the image; the signature and the headers after it are placed at this
  // offset.
  std::uint32_t ntOffset = 0x80;
  // This and the other defaults describe a 64-bit library for x64, the one PE image among the rows
  // that is judged usable.
  unsigned machine = 0x8664;
  unsigned optionalSize = 0xF0;
  unsigned magic = 0x20B;
  // Image copies only these two characters; the two zero bytes that complete the signature come
  // from the zero-filled string.
  const char* signature = "PE";

  std::string Image() const {
    std::string image(0x200, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, ntOffset);
    // Signature 4, file header 20 and magic 2 make 26 bytes, written only if they fit. The sum is
    // taken in 64 bits: in 32 bits 0xFFFFFFF0 + 26 would wrap to 10, pass the test and let the
    // writes below go outside the string.
    if (std::uint64_t{ntOffset} + 26 <= image.size()) {
      image[ntOffset] = signature[0];
      image[ntOffset + 1] = signature[1];
      // With ntOffset 0x80 the machine lands at 0x84, the optional header's size at 0x94 and its
      // magic at 0x98, right after the 20-byte file header.
      Put16(image, ntOffset + 4, machine);
      Put16(image, ntOffset + 4 + 16, optionalSize);
      Put16(image, ntOffset + 4 + 20, magic);
    }
    return image;
  }
  // The same image, cut after theLength bytes.
  std::string Cut(std::size_t theLength) const { return Image().substr(0, theLength); }
};

// An ELF header's identification and e_type.
std::string Elf(unsigned char theClass, unsigned char theData, unsigned theType) {
  // The length of a whole ELF64 header; fields not set below stay zero.
  std::string image(64, '\0');
  image[0] = 0x7F;
  image[1] = 'E';
  image[2] = 'L';
  image[3] = 'F';
  image[4] = static_cast<char>(theClass);
  image[5] = static_cast<char>(theData);
  image[6] = 1;  // EV_CURRENT
  // The type takes two bytes at offset 16, in the byte order the data encoding names. For type 3,
  // encoding 2 (big-endian) gives 00 03, and other values give 03 00.
  if (theData == 2) {
    image[16] = static_cast<char>(theType >> 8);
    image[17] = static_cast<char>(theType & 0xFF);
  } else {
    Put16(image, 16, theType);
  }
  return image;
}

struct ImageCase {
  const char* name;
  LibraryFormat format;
  // A std::string keeps its length, which matters because the images hold zero bytes that would
  // end a C string.
  std::string image;
  ImageVerdict verdict;
  std::uint16_t machine = 0;  // checked for kOtherProcessor
};

void PrintTo(const ImageCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class LibraryImageTest : public testing::TestWithParam<ImageCase> {};

TEST_P(LibraryImageTest, GivesTheVerdictOfItsHeader) {
  StringBytes bytes(GetParam().image);
  ImageCheck check = CheckLibraryImage(GetParam().format, bytes);
  EXPECT_EQ(check.verdict, GetParam().verdict);
  if (GetParam().verdict == ImageVerdict::kOtherProcessor) {
    EXPECT_EQ(check.machine, GetParam().machine);
  }
}

constexpr LibraryFormat kPe = LibraryFormat::kPortableExecutable;
constexpr LibraryFormat kElf = LibraryFormat::kElf;
// Long enough to hold a DOS or an ELF header, so its verdict does not hang on the text being
// short.
const std::string kText =
    "This is a text file where a JVM library should be.\r\n" + std::string(200, 'x');

// Lets a row state only what differs from the default image. The parameter is a plain function
// pointer, so the lambdas passed in must capture nothing.
Pe With(void (*theChange)(Pe&)) {
  Pe pe;
  theChange(pe);
  return pe;
}

// The cuts fall at field boundaries: 0x3E ends inside the four offset bytes at 0x3C, 0x80 just
// before the signature, and 0x80 + 25 after the first byte of the magic at 0x98. For ELF, 10 ends
// inside the 16-byte identification and 17 after the first byte of the type. Elf(2, 1, 3) means
// 64-bit class, little-endian, shared object.
INSTANTIATE_TEST_SUITE_P(
    Images, LibraryImageTest,
    testing::Values(
        ImageCase{"Pe64ForX64", kPe, Pe().Image(), ImageVerdict::kUsable},
        ImageCase{"Pe32ForI386", kPe, With([](Pe& p) {
                                        // The machine value for i386, set together with the magic
                                        // of a 32-bit optional header.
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
        ImageCase{"ElfUnderPe", kPe, Elf(2, 1, 3), ImageVerdict::kNotALibrary},

        ImageCase{"Elf64SharedObject", kElf, Elf(2, 1, 3), ImageVerdict::kUsable},
        ImageCase{"Elf64BigEndian", kElf, Elf(2, 2, 3), ImageVerdict::kUsable},
        ImageCase{"Elf32SharedObject", kElf, Elf(1, 1, 3), ImageVerdict::k32Bit},
        ImageCase{"ElfExecutable", kElf, Elf(2, 1, 2), ImageVerdict::kNotALibrary},
        ImageCase{"ElfObjectFile", kElf, Elf(2, 1, 1), ImageVerdict::kNotALibrary},
        ImageCase{"ElfNoClass", kElf, Elf(0, 1, 3), ImageVerdict::kNotALibrary},
        ImageCase{"ElfNoDataEncoding", kElf, Elf(2, 0, 3), ImageVerdict::kNotALibrary},
        ImageCase{"ElfCutInsideItsIdentification", kElf, Elf(2, 1, 3).substr(0, 10),
                  ImageVerdict::kNotALibrary},
        ImageCase{"ElfCutBeforeItsType", kElf, Elf(2, 1, 3).substr(0, 17),
                  ImageVerdict::kNotALibrary},
        ImageCase{"TextUnderElf", kElf, kText, ImageVerdict::kNotALibrary},
        ImageCase{"PeUnderElf", kElf, Pe().Image(), ImageVerdict::kNotALibrary}),
    [](const testing::TestParamInfo<ImageCase>& theInfo) { return theInfo.param.name; });

}  // namespace
