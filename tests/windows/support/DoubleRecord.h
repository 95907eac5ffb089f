// Reading the JVM double's record: one event per line (see
// tests/windows/jvmdouble/README.md for the lines).
#ifndef LAUNCHSVC_TESTS_WINDOWS_SUPPORT_DOUBLERECORD_H
#define LAUNCHSVC_TESTS_WINDOWS_SUPPORT_DOUBLERECORD_H

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace windowstest {

using RecordLines = std::vector<std::string>;

// The record's lines without their line feeds; none when there is no file.
RecordLines ReadRecord(const std::filesystem::path& thePath);

// Lines equal to theLine.
std::size_t CountLines(const RecordLines& theLines, const std::string& theLine);

// Lines that start with thePrefix.
RecordLines LinesStartingWith(const RecordLines& theLines, const std::string& thePrefix);

// The lines, one a line, for failure messages.
std::string Show(const RecordLines& theLines);

// The UTF-8 form of text whose every byte is one character U+0000-U+00FF,
// as main receives a Latin-1 argument.
std::string Utf8FromLatin1(const std::string& theBytes);

// The UTF-8 form of UTF-16 text, and of text of the ANSI code page, as main
// receives an argument converted from that code page.
std::string Utf8FromWide(const std::wstring& theText);
std::string Utf8FromAnsi(const std::string& theText);

}  // namespace windowstest

#endif
