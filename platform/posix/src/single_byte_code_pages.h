// The single-byte code pages the stand-in converts: 20127 (US-ASCII),
// 28591 (ISO 8859-1) and 28605 (ISO 8859-15), with the system's tables;
// internal to the library. The bytes 0x00 to 0x7F are ASCII in each.
#ifndef LAUNCHSVC_STANDIN_SINGLE_BYTE_CODE_PAGES_H
#define LAUNCHSVC_STANDIN_SINGLE_BYTE_CODE_PAGES_H

#include <array>
#include <optional>

namespace standin {

class SingleByteCodePage {
 public:
  // The code page numbered theNumber, if the stand-in converts it.
  static const SingleByteCodePage* Find(unsigned int theNumber);

  // The character the system reads for theByte. 20127 reads the bytes
  // 0x80 to 0xFF as their low seven bits, as the system's table does.
  char16_t Decode(unsigned char theByte) const;
  // The byte that stands for theCharacter, if the code page has one.
  std::optional<unsigned char> Encode(char16_t theCharacter) const;
  // Whether the system calls theByte an invalid character: one its table
  // reads as the default character '?' without being '?' (0xBF in 20127).
  bool Invalid(unsigned char theByte) const;
  // Whether theByte reads as a character that is written back as theByte.
  bool RoundTrips(unsigned char theByte) const;

  using UpperHalf = std::array<char16_t, 128>;
  constexpr explicit SingleByteCodePage(const UpperHalf& theUpperHalf)
      : itsUpperHalf(theUpperHalf) {}

 private:
  // The characters of the bytes 0x80 to 0xFF.
  UpperHalf itsUpperHalf;
};

}  // namespace standin

#endif
