/*
 * Puts a file or folder in the way of the log's path and describes the resulting tree as text.
 * Descriptions taken at two moments can be compared to tell whether names, kinds or file contents
 * changed.
 */
#include "LogBlock.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace suites {
namespace fs = std::filesystem;
namespace {

void WriteFile(const fs::path& thePath, const std::string& theText) {
  std::ofstream(thePath, std::ios::binary | std::ios::trunc) << theText;
}

std::string ReadFile(const fs::path& thePath) {
  std::ifstream in(thePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

const char* LogBlockName(LogBlock theBlock) {
  switch (theBlock) {
    case LogBlock::kFileForOrbentFolder: return "FileForOrbentFolder";
    case LogBlock::kFileForLogFolder: return "FileForLogFolder";
    case LogBlock::kFolderForLogFile: return "FolderForLogFile";
  }
  return "unknown";
}

void LayLogBlock(const fs::path& theLocalAppDataLow, LogBlock theBlock) {
  fs::path orbent = theLocalAppDataLow / "ORBENT";
  // WriteFile creates no folders and reports no failure, so the parent has to exist first.
  fs::create_directories(theLocalAppDataLow);
  switch (theBlock) {
    case LogBlock::kFileForOrbentFolder: WriteFile(orbent, "a file, not a folder\n"); break;
    case LogBlock::kFileForLogFolder:
      fs::create_directories(orbent);
      WriteFile(orbent / "log", "a file, not a folder\n");
      break;
    case LogBlock::kFolderForLogFile: {
      fs::path logFile = orbent / "log" / "TalvikViewerLaunchServiceShell.log";
      fs::create_directories(logFile);
      // The file inside keeps the folder from being empty, so a plain remove of it fails, and its
      // text shows up in the description.
      WriteFile(logFile / "kept.txt", "a file in the folder\n");
      break;
    }
  }
}

std::string DescribeOrbentFolder(const fs::path& theLocalAppDataLow) {
  fs::path orbent = theLocalAppDataLow / "ORBENT";
  // The top entry is listed even if absent, giving "ORBENT missing" rather than an empty text.
  std::vector<fs::path> entries{orbent};
  if (fs::is_directory(orbent)) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(orbent)) {
      entries.push_back(entry.path());
    }
  }
  // Directory iteration has no specified order; sorting makes equal trees give equal texts.
  std::sort(entries.begin(), entries.end());
  std::string description;
  for (const fs::path& entry : entries) {
    // Relative names with forward slashes keep the text independent of where the folder lies. For
    // kFileForLogFolder the lines are "ORBENT folder" and "ORBENT/log file: a file, not a folder".
    std::string name = entry.lexically_relative(theLocalAppDataLow).generic_string();
    if (fs::is_directory(entry)) {
      description += name + " folder\n";
    } else if (fs::is_regular_file(entry)) {
      description += name + " file: " + ReadFile(entry);
    } else {
      description += name + (fs::exists(entry) ? " other\n" : " missing\n");
    }
  }
  return description;
}

}  // namespace suites
