// Lines of different threads stay whole and apart.
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "log/Logger.h"

namespace {

// Several threads write through one Logger into a scratch file, and the tests then read the bytes
// back, cut them into lines here and compare the text. The first test lets the writers run freely
// and checks the result by shape, number and filler; the other two force an order between threads
// with promises or joins, so the expected lines are exact.
std::vector<std::string> SplitStored(const std::string& bytes) {
  std::vector<std::string> lines;
  const std::string end = testfiles::kStoredLineEnd;
  std::size_t start = 0;
  for (std::size_t next; (next = bytes.find(end, start)) != std::string::npos;
       start = next + end.size()) {
    lines.push_back(bytes.substr(start, next - start));
  }
  // After the loop start lies just past the last line end, so it equals the size when nothing
  // follows that end; an empty file passes with no lines.
  EXPECT_EQ(start, bytes.size()) << "the file ends inside a line";
  return lines;
}

TEST(LoggerThreadsTest, ConcurrentLinesAreWholeAndNoneIsLost) {
  constexpr int kThreads = 8;
  constexpr int kLinesPerThread = 2000;
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("threads.log");
  {
    Logger log(path.c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // t is copied because the loop changes it while threads run; log is shared by reference.
      threads.emplace_back([&log, t] {
        for (int i = 0; i < kLinesPerThread; ++i) {
          // Pieces of several lengths, so the per-thread buffers grow mid-run.
          std::string filler(static_cast<std::size_t>((i * 7 + t) % 90),
                             static_cast<char>('a' + t));
          // For t = 3 and i = 13 the filler is (91 + 3) % 90 = 4 letters, "dddd".
          log.BeginLine(LOG_INFO)
              .Append("thread ")
              .AppendSigned(t)
              .Append(" line ")
              .AppendUnsigned(static_cast<std::uint32_t>(i))
              .Append(" ")
              .Append(filler.c_str())
              .Append(" end");
          log.EndLine(LOG_INFO);
        }
      });
    }
    // Joining must come before the block ends, since the threads still use log.
    for (std::thread& thread : threads) thread.join();
  }

  const std::regex shape(
      R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}  \[INFO\]   thread (\d) line (\d+) ([a-h]*) end)");
  std::vector<std::string> lines = SplitStored(testfiles::ReadBytes(path));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
  // Lines of different threads may interleave, but each thread's own numbers must run 0, 1, 2
  // without a gap.
  std::vector<int> nextLine(kThreads, 0);
  for (const std::string& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, shape)) << "torn or mixed line: " << line;
    int t = std::stoi(match[1]);
    int i = std::stoi(match[2]);
    ASSERT_EQ(i, nextLine[static_cast<std::size_t>(t)]) << "lost or reordered line: " << line;
    ++nextLine[static_cast<std::size_t>(t)];
    std::string filler = match[3];
    ASSERT_EQ(filler,
              std::string(static_cast<std::size_t>((i * 7 + t) % 90), static_cast<char>('a' + t)));
  }
}

TEST(LoggerThreadsTest, AnotherThreadNeitherEndsNorJoinsAnOpenLine) {
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("open.log");
  Logger log(path.c_str());

  std::promise<void> begun;
  std::promise<void> otherDone;
  std::thread first([&] {
    log.BeginLine(LOG_INFO).Append("first begun");
    begun.set_value();
    otherDone.get_future().wait();
    log.Append(", first ended").EndLine(LOG_INFO);
  });
  begun.get_future().wait();
  // This thread has no open line of its own: its begin starts one and its
  // end writes it, leaving the first thread's line untouched.
  log.Append("stray piece");
  log.BeginLine(LOG_INFO).Append("second").EndLine(LOG_INFO);
  log.EndLine(LOG_INFO);
  otherDone.set_value();
  first.join();

  std::vector<std::string> lines = SplitStored(testfiles::ReadBytes(path));
  ASSERT_EQ(lines.size(), 2u);
  // The prefix takes 30 characters: 19 for date and time, 2 spaces, 6 for [INFO], 3 spaces. The
  // line ended first is stored first, though it was begun second.
  EXPECT_EQ(lines[0].substr(30), "second");
  EXPECT_EQ(lines[1].substr(30), "first begun, first ended");
}

TEST(LoggerThreadsTest, ALineNeverEndedBlocksNoOtherThread) {
  testfiles::ScratchDirectory dir;
  std::string path = dir.File("unended.log");
  Logger log(path.c_str());
  std::thread abandoning([&] { log.BeginLine(LOG_ERROR).Append("abandoned"); });
  abandoning.join();

  log.BeginLine(LOG_INFO).Append("still writing").EndLine(LOG_INFO);
  std::thread later([&] { log.BeginLine(LOG_ERROR).Append("a new thread").EndLine(LOG_ERROR); });
  later.join();

  std::vector<std::string> lines = SplitStored(testfiles::ReadBytes(path));
  // Only the two ended lines are stored; the abandoned text appears in neither.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(30), "still writing");
  EXPECT_EQ(lines[1].substr(30), "a new thread");
}

}  // namespace
