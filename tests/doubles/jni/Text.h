// Conversions between the text forms the double meets: Java's UTF-16, the
// modified UTF-8 of JNI's *UTF functions, plain UTF-8 for the record, and
// Windows wide strings.
#ifndef JNIDOUBLE_TEXT_H
#define JNIDOUBLE_TEXT_H

#include <string>
#include <string_view>

namespace jnidouble {

// UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view theText);

// Java's modified UTF-8: U+0000 as C0 80, each surrogate on its own.
std::string ModifiedUtf8FromUtf16(std::u16string_view theText);

// Reads modified UTF-8 (and so plain UTF-8 without supplementary
// characters); a malformed byte becomes U+FFFD.
std::u16string Utf16FromModifiedUtf8(std::string_view theText);

// Windows' wchar_t is a UTF-16 code unit.
std::u16string Utf16FromWide(std::wstring_view theText);

// Bytes below 0x20 and 0x7F as \xNN, so every record line is one line.
std::string EscapeControls(std::string_view theText);

// "0x10008" for JNI_VERSION_1_8.
std::string HexNumber(unsigned long theNumber);

}  // namespace jnidouble

#endif
