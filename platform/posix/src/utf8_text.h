// UTF-16 to UTF-8 and back, for the stand-in's UTF-8 code page (65001);
// internal to the library.
#ifndef LAUNCHSVC_STANDIN_UTF8_TEXT_H
#define LAUNCHSVC_STANDIN_UTF8_TEXT_H

#include <cstddef>
#include <string>

namespace standin {

// Unpaired surrogates become U+FFFD, as the system does.
std::string Utf16ToUtf8(const char16_t* in, std::size_t count);

// Malformed UTF-8 becomes U+FFFD, or fails the whole text (false) when
// theStrict asks for that.
bool Utf8ToUtf16(const unsigned char* in, std::size_t count, bool theStrict, std::u16string& out);

}  // namespace standin

#endif
