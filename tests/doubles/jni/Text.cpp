/*
 * Converts text by walking the input once and appending to a new string, with no state kept
 * between calls. AppendUtf8 encodes for both UTF-16 readers, which differ in what they hand it:
 * one joins surrogate pairs first, the other passes each unit on alone. Malformed input does not
 * stop a conversion.
 */
#include "Text.h"

#include <cstdio>

namespace jnidouble {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The size of the code picks one to four bytes: U+20AC takes three, E2 82 AC. Surrogates are not
// refused here, so 0xD83D comes out as ED A0 BD, which ModifiedUtf8FromUtf16 relies on.
void AppendUtf8(std::string& theText, char32_t theCode) {
  auto byte = [&theText](char32_t value) { theText += static_cast<char>(value); };
  if (theCode < 0x80) {
    byte(theCode);
  } else if (theCode < 0x800) {
    byte(0xC0 | (theCode >> 6));
    byte(0x80 | (theCode & 0x3F));
  } else if (theCode < 0x10000) {
    byte(0xE0 | (theCode >> 12));
    byte(0x80 | ((theCode >> 6) & 0x3F));
    byte(0x80 | (theCode & 0x3F));
  } else {
    byte(0xF0 | (theCode >> 18));
    byte(0x80 | ((theCode >> 12) & 0x3F));
    byte(0x80 | ((theCode >> 6) & 0x3F));
    byte(0x80 | (theCode & 0x3F));
  }
}

}  // namespace

std::string Utf8FromUtf16(std::u16string_view theText) {
  std::string text;
  for (std::size_t i = 0; i < theText.size(); ++i) {
    char16_t unit = theText[i];
    if (IsHighSurrogate(unit) && i + 1 < theText.size() && IsLowSurrogate(theText[i + 1])) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      char32_t code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                      (static_cast<char32_t>(theText[i + 1]) - 0xDC00);
      AppendUtf8(text, code);
      // Without this skip the low half would be read again and add a replacement character.
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendUtf8(text, kReplacement);
    } else {
      AppendUtf8(text, unit);
    }
  }
  return text;
}

std::string ModifiedUtf8FromUtf16(std::u16string_view theText) {
  std::string text;
  for (char16_t unit : theText) {
    if (unit == 0) {
      // The two-byte form keeps a zero unit from ending the text early for readers of
      // null-terminated strings.
      text += "\xC0\x80";
    } else {
      AppendUtf8(text, unit);
    }
  }
  return text;
}

std::u16string Utf16FromModifiedUtf8(std::string_view theText) {
  std::u16string text;
  auto continuation = [&theText](std::size_t i) {
    return i < theText.size() && (static_cast<unsigned char>(theText[i]) & 0xC0) == 0x80;
  };
  auto bits = [&theText](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(theText[i]) & 0x3F);
  };
  for (std::size_t i = 0; i < theText.size();) {
    unsigned char lead = static_cast<unsigned char>(theText[i]);
    if (lead < 0x80) {
      text += static_cast<char16_t>(lead);
      i += 1;
    } else if ((lead & 0xE0) == 0xC0 && continuation(i + 1)) {
      text += static_cast<char16_t>(((lead & 0x1F) << 6) | bits(i + 1));
      i += 2;
    } else if ((lead & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
      text += static_cast<char16_t>(((lead & 0x0F) << 12) | (bits(i + 1) << 6) | bits(i + 2));
      i += 3;
    } else {
      // Stepping a single byte resynchronises at the next lead, so a four-byte sequence such as F0
      // 9F 98 80 yields four replacements.
      text += static_cast<char16_t>(kReplacement);
      i += 1;
    }
  }
  return text;
}

std::u16string Utf16FromWide(std::wstring_view theText) {
  return std::u16string(theText.begin(), theText.end());
}

std::string EscapeControls(std::string_view theText) {
  std::string text;
  for (char c : theText) {
    // Where char is signed, bytes from 0x80 up would be negative and count as controls without
    // this cast.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

std::string HexNumber(unsigned long theNumber) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", theNumber);
  return text;
}

}  // namespace jnidouble
