// Two processes appending to one log at the same time, as the service and a
// console run of launchsvc do: every line of both arrives whole, none is
// lost, and each writer's lines keep their order.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "RunningProcess.h"
#include "TestFiles.h"

namespace {

constexpr int kLinesPerWriter = 3000;
// The order matters: the counters below use the letter's distance from 'A' as index, and the
// pattern accepts only these two names.
const char* const kWriters[] = {"A", "B"};

std::string ReadWhole(const std::string& thePath) {
  std::ifstream in(thePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<testsupport::RunningProcess> StartWriter(const std::string& theLog,
                                                         const std::string& theName,
                                                         const std::string& theGoFile) {
  testsupport::ProcessRequest request;
  request.program = testsupport::PathBesideThisExecutable(LOG_WRITER_FILE_NAME);
  request.firstArgument = "log_writer";
  // The order is the one log_writer reads from argv: log, name, line count, go file.
  request.arguments = {theLog, theName, std::to_string(kLinesPerWriter), theGoFile};
  return std::make_unique<testsupport::RunningProcess>(request);
}

TEST(SharedLogTest, TwoWriterProcessesLoseNoLineAndTearNone) {
  testfiles::ScratchDirectory dir;
  const std::string log = dir.File("shared.log");
  const std::string go = dir.File("go");

  std::vector<std::unique_ptr<testsupport::RunningProcess>> writers;
  for (const char* name : kWriters) writers.push_back(StartWriter(log, name, go));
  for (auto& writer : writers) {
    ASSERT_TRUE(writer->WaitFor([&] { return writer->StandardOutput().find("ready") == 0; },
                                std::chrono::seconds(60)))
        << "a writer did not open the log: " << writer->StandardError();
  }
  testfiles::WriteBytes(go, "");
  for (auto& writer : writers) {
    std::optional<testsupport::ProcessResult> end = writer->WaitForExit(std::chrono::minutes(3));
    ASSERT_TRUE(end.has_value()) << "a writer did not finish";
    EXPECT_EQ(end->exitCode, 0) << end->standardError;
  }

  const std::regex shape(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}  \[INFO\]   ([AB]) (\d+) ([ab]*))");
  const std::string bytes = ReadWhole(log);
  const std::string& end = testsupport::NativeLineEnd();
  int next[2] = {0, 0};
  int whole[2] = {0, 0};
  int torn = 0;
  int outOfOrder = 0;
  std::string firstFault;
  std::size_t start = 0;
  for (std::size_t found; (found = bytes.find(end, start)) != std::string::npos;
       start = found + end.size()) {
    const std::string line = bytes.substr(start, found - start);
    std::smatch match;
    bool shaped = std::regex_match(line, match, shape);
    int writer = shaped ? match[1].str()[0] - 'A' : 0;
    int number = shaped ? std::stoi(match[2].str()) : 0;
    shaped = shaped && match[3].length() == (number * 13) % 70 &&
             (match[3].length() == 0 || match[3].str()[0] == 'a' + writer);
    if (!shaped) {
      ++torn;
      if (firstFault.empty()) firstFault = line;
      continue;
    }
    ++whole[writer];
    if (number != next[writer]) {
      ++outOfOrder;
      if (firstFault.empty()) firstFault = line;
    }
    next[writer] = number + 1;
  }
  EXPECT_EQ(start, bytes.size()) << "the log ends inside a line";
  EXPECT_EQ(torn, 0) << "torn or mixed lines; the first: " << firstFault;
  EXPECT_EQ(outOfOrder, 0) << "lost or repeated lines; the first out of place: " << firstFault;
  EXPECT_EQ(whole[0], kLinesPerWriter) << "whole lines of writer A";
  EXPECT_EQ(whole[1], kLinesPerWriter) << "whole lines of writer B";
}

}  // namespace
