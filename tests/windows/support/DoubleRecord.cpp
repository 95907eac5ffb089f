/*
 * Reads the record file into a vector of lines, which the other record functions count, filter or
 * print without touching the file again. A record read earlier therefore does not show later
 * events. The conversions give tests the UTF-8 text to expect in it; ANSI text goes through UTF-16
 * on its way.
 */
#include "DoubleRecord.h"

#include <windows.h>

#include <algorithm>
#include <fstream>

namespace windowstest {

RecordLines ReadRecord(const std::filesystem::path& thePath) {
  RecordLines lines;
  // Binary mode keeps a carriage return as part of its line, where it makes an exact comparison
  // fail.
  std::ifstream in(thePath, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::size_t CountLines(const RecordLines& theLines, const std::string& theLine) {
  return static_cast<std::size_t>(std::count(theLines.begin(), theLines.end(), theLine));
}

RecordLines LinesStartingWith(const RecordLines& theLines, const std::string& thePrefix) {
  RecordLines found;
  for (const std::string& line : theLines) {
    // A line shorter than the prefix compares unequal; an empty prefix matches every line.
    if (line.compare(0, thePrefix.size(), thePrefix) == 0) found.push_back(line);
  }
  return found;
}

std::string Show(const RecordLines& theLines) {
  std::string text = "record:\n";
  for (const std::string& line : theLines) text += "  " + line + "\n";
  return text;
}

std::string Utf8FromLatin1(const std::string& theBytes) {
  std::string text;
  for (char c : theBytes) {
    // A plain char may be signed, and bytes from 0x80 up would then count as below 0x80. 0xE9
    // becomes C3 A9.
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::string Utf8FromWide(const std::wstring& theText) {
  if (theText.empty()) return {};
  int length = static_cast<int>(theText.size());
  // The first call only measures. The length is explicit, so no NUL is counted, and as the API
  // rejects length 0, empty text has returned already.
  int size = WideCharToMultiByte(CP_UTF8, 0, theText.data(), length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, theText.data(), length, text.data(), size, nullptr, nullptr);
  return text;
}

std::string Utf8FromAnsi(const std::string& theText) {
  if (theText.empty()) return {};
  int length = static_cast<int>(theText.size());
  int size = MultiByteToWideChar(CP_ACP, 0, theText.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  MultiByteToWideChar(CP_ACP, 0, theText.data(), length, wide.data(), size);
  return Utf8FromWide(wide);
}

}  // namespace windowstest
