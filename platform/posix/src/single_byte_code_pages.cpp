#include "single_byte_code_pages.h"

namespace standin {
namespace {

using UpperHalf = SingleByteCodePage::UpperHalf;

constexpr UpperHalf SevenBitUpperHalf() {
  UpperHalf half{};
  for (unsigned i = 0; i < half.size(); ++i) half[i] = static_cast<char16_t>(i);
  return half;
}

constexpr UpperHalf Latin1UpperHalf() {
  UpperHalf half{};
  for (unsigned i = 0; i < half.size(); ++i) half[i] = static_cast<char16_t>(0x80 + i);
  return half;
}

// ISO 8859-15: ISO 8859-1 with eight places given to the euro sign and to
// letters of French, Finnish and Estonian.
constexpr UpperHalf Latin9UpperHalf() {
  UpperHalf half = Latin1UpperHalf();
  half[0xA4 - 0x80] = 0x20AC;
  half[0xA6 - 0x80] = 0x0160;
  half[0xA8 - 0x80] = 0x0161;
  half[0xB4 - 0x80] = 0x017D;
  half[0xB8 - 0x80] = 0x017E;
  half[0xBC - 0x80] = 0x0152;
  half[0xBD - 0x80] = 0x0153;
  half[0xBE - 0x80] = 0x0178;
  return half;
}

constexpr SingleByteCodePage kUsAscii{SevenBitUpperHalf()};
constexpr SingleByteCodePage kLatin1{Latin1UpperHalf()};
constexpr SingleByteCodePage kLatin9{Latin9UpperHalf()};

constexpr char16_t kDefaultCharacter = u'?';

}  // namespace

const SingleByteCodePage* SingleByteCodePage::Find(unsigned int theNumber) {
  switch (theNumber) {
    case 20127: return &kUsAscii;
    case 28591: return &kLatin1;
    case 28605: return &kLatin9;
    default: return nullptr;
  }
}

char16_t SingleByteCodePage::Decode(unsigned char theByte) const {
  return theByte < 0x80 ? theByte : itsUpperHalf[theByte - 0x80];
}

std::optional<unsigned char> SingleByteCodePage::Encode(char16_t theCharacter) const {
  if (theCharacter < 0x80) return static_cast<unsigned char>(theCharacter);
  for (unsigned i = 0; i < itsUpperHalf.size(); ++i) {
    if (itsUpperHalf[i] == theCharacter) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

bool SingleByteCodePage::Invalid(unsigned char theByte) const {
  return theByte != kDefaultCharacter && Decode(theByte) == kDefaultCharacter;
}

bool SingleByteCodePage::RoundTrips(unsigned char theByte) const {
  return Encode(Decode(theByte)) == theByte;
}

}  // namespace standin
