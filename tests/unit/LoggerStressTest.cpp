// Eight threads writing 100 000 lines each through one logger: every line
// read back from the file is whole, none is lost, none is written twice,
// each thread's lines keep their order, and lines below the lowest level
// never reach the file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "log/Logger.h"

namespace {

constexpr int kThreads = 8;
constexpr std::uint32_t kLinesPerThread = 100000;

// The filler of a thread's line: mostly short, every 997th line long enough
// to grow the thread's buffer again, in the thread's own letter.
std::size_t FillerLength(int thread, std::uint32_t line) {
  return line % 997 == 0 ? 700 : (line * 7 + static_cast<std::uint32_t>(thread)) % 61;
}
char FillerLetter(int thread) { return static_cast<char>('a' + thread); }
std::string Filler(int thread, std::uint32_t line) {
  return std::string(FillerLength(thread, line), FillerLetter(thread));
}
bool IsFiller(std::string_view text, int thread, std::uint32_t line) {
  return text.size() == FillerLength(thread, line) &&
         text.find_first_not_of(FillerLetter(thread)) == std::string_view::npos;
}

// Every tenth line is an ERROR line, every seventh a DEBUG line the logger
// drops, the rest INFO.
int LevelOf(std::uint32_t line) {
  if (line % 7 == 3) return LOG_DEBUG;
  return line % 10 == 0 ? LOG_ERROR : LOG_INFO;
}

void WriteLines(Logger& log, int thread) {
  for (std::uint32_t i = 0; i < kLinesPerThread; ++i) {
    std::string filler = Filler(thread, i);
    int level = LevelOf(i);
    log.BeginLine(level)
        .Append("t")
        .AppendSigned(thread)
        .Append(" n")
        .AppendUnsigned(i)
        .Append(" ")
        .Append(filler.c_str())
        .Append(" end");
    log.EndLine(level);
  }
}

// The whole file in one read: the stored bytes run to tens of megabytes.
std::string ReadWhole(const std::string& path) {
  std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// "YYYY-MM-DD hh:mm:ss"
bool IsTimeStamp(std::string_view text) {
  if (text.size() != 19) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : '0';
    if (expected == '0' ? std::isdigit(static_cast<unsigned char>(text[i])) == 0
                        : text[i] != expected) {
      return false;
    }
  }
  return true;
}

struct ParsedLine {
  int level = 0;
  int thread = -1;
  std::uint32_t number = 0;
  std::string_view filler;
};

// One stored line, without its line end; false when it has any other shape.
bool Parse(std::string_view line, ParsedLine& parsed) {
  if (line.size() < 30 || !IsTimeStamp(line.substr(0, 19))) return false;
  std::string_view label = line.substr(19, 11);
  if (label == "  [INFO]   ") {
    parsed.level = LOG_INFO;
  } else if (label == "  [ERROR]  ") {
    parsed.level = LOG_ERROR;
  } else if (label == "  [DEBUG]  ") {
    parsed.level = LOG_DEBUG;
  } else {
    return false;
  }
  std::string_view text = line.substr(30);
  // "t<thread> n<number> <filler> end"
  std::size_t space = text.find(' ');
  if (text.size() < 2 || text[0] != 't' || space == std::string_view::npos) return false;
  std::string_view thread = text.substr(1, space - 1);
  if (!AllDigits(thread) || thread.size() > 1) return false;
  parsed.thread = thread[0] - '0';
  text.remove_prefix(space + 1);
  space = text.find(' ');
  if (text.empty() || text[0] != 'n' || space == std::string_view::npos) return false;
  std::string_view number = text.substr(1, space - 1);
  if (!AllDigits(number) || number.size() > 6) return false;
  parsed.number = static_cast<std::uint32_t>(std::stoul(std::string(number)));
  text.remove_prefix(space + 1);
  constexpr std::string_view kEnd = " end";
  if (text.size() < kEnd.size() || text.substr(text.size() - kEnd.size()) != kEnd) return false;
  parsed.filler = text.substr(0, text.size() - kEnd.size());
  return true;
}

TEST(LoggerStressTest, EightThreadsOfAHundredThousandLinesEachComeBackWholeAndInOrder) {
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("stress.log");
  {
    Logger log(path.c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back([&log, t] { WriteLines(log, t); });
    for (std::thread& thread : threads) thread.join();
  }

  const std::string bytes = ReadWhole(path);
  const std::string_view all(bytes);
  const std::string_view end = testfiles::kStoredLineEnd;
  // The line each thread is expected to write next, past its DEBUG lines.
  std::vector<std::uint32_t> next(kThreads, 0);
  auto skipDropped = [](std::uint32_t line) {
    while (line < kLinesPerThread && LevelOf(line) == LOG_DEBUG) ++line;
    return line;
  };
  for (std::uint32_t& line : next) line = skipDropped(line);

  std::size_t stored = 0;
  std::size_t start = 0;
  for (std::size_t found; (found = all.find(end, start)) != std::string_view::npos;
       start = found + end.size()) {
    std::string_view line = all.substr(start, found - start);
    ParsedLine parsed;
    ASSERT_TRUE(Parse(line, parsed)) << "torn or mixed line " << stored << ": " << line;
    ASSERT_LT(parsed.thread, kThreads) << line;
    std::uint32_t& expected = next[static_cast<std::size_t>(parsed.thread)];
    ASSERT_EQ(parsed.number, expected) << "lost, repeated or reordered line: " << line;
    ASSERT_EQ(parsed.level, LevelOf(parsed.number)) << line;
    ASSERT_TRUE(IsFiller(parsed.filler, parsed.thread, parsed.number)) << line;
    expected = skipDropped(expected + 1);
    ++stored;
  }
  EXPECT_EQ(start, all.size()) << "the file ends inside a line";

  std::size_t writtenPerThread = 0;
  for (std::uint32_t i = 0; i < kLinesPerThread; ++i) {
    if (LevelOf(i) != LOG_DEBUG) ++writtenPerThread;
  }
  EXPECT_EQ(stored, writtenPerThread * kThreads);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(next[static_cast<std::size_t>(t)], kLinesPerThread)
        << "thread " << t << " stopped short";
  }
}

}  // namespace
