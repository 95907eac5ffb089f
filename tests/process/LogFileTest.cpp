// The log file under LocalAppDataLow: created with its folders on every run,
// appended to, and written in lines of local time, level label and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>

#include "Launchsvc.h"

namespace launchsvctest {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& thePath) {
  std::ifstream in(thePath, std::ios::binary);
  // A file that cannot be opened reads as an empty string, so a missing log fails in the caller's
  // comparison. Binary mode keeps the native line ends for SplitLines.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& thePath, const std::string& theBytes) {
  std::ofstream out(thePath, std::ios::binary | std::ios::trunc);
  out << theBytes;
  // ASSERT_TRUE leaves only this function: the failure is recorded, but the calling test goes on.
  ASSERT_TRUE(out.good()) << thePath;
}

// Which of the program's folders exist before a run.
enum class Before { kNoOrbentFolder, kNoLogFolder, kNoLogFile };

class LogCreationTest : public testing::TestWithParam<Before> {};

TEST_P(LogCreationTest, RunCreatesMissingFoldersAndLogFile) {
  testsupport::ChildProfile profile;
  // remove_all accepts a missing folder, so every case begins without ORBENT. kNoOrbentFolder then
  // adds nothing, kNoLogFolder adds ORBENT alone, and kNoLogFile adds ORBENT and log, leaving only
  // the file to create.
  fs::remove_all(OrbentFolder(profile));
  if (GetParam() == Before::kNoLogFolder) fs::create_directories(OrbentFolder(profile));
  if (GetParam() == Before::kNoLogFile) fs::create_directories(LogFolder(profile));

  testsupport::ProcessResult run = RunLaunchsvc(profile, {"-h"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(fs::is_regular_file(LogFile(profile))) << LogFile(profile);
}

INSTANTIATE_TEST_SUITE_P(Folders, LogCreationTest,
                         testing::Values(Before::kNoOrbentFolder, Before::kNoLogFolder,
                                         Before::kNoLogFile));

// Splits text made of whole lines; false when the last line is not ended.
bool SplitLines(const std::string& theText, std::vector<std::string>& theLines) {
  const std::string& end = testsupport::NativeLineEnd();
  std::size_t start = 0;
  while (start < theText.size()) {
    std::size_t found = theText.find(end, start);
    if (found == std::string::npos) return false;
    theLines.push_back(theText.substr(start, found - start));
    start = found + end.size();
  }
  return true;
}

// Unlike std::isdigit, this depends on no locale and accepts a negative char.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "YYYY-MM-DD HH:MM:SS" of a real local time between the two moments, with
// a second of slack for the truncation of both.
testing::AssertionResult IsLocalTimeBetween(const std::string& theStamp, std::time_t theEarliest,
                                            std::time_t theLatest) {
  static const std::string kShape = "dddd-dd-dd dd:dd:dd";
  // The shape is checked first because get_time would also take numbers without their leading
  // zeros. Comparing the sizes before the loop keeps theStamp[i] in range.
  bool shaped = theStamp.size() == kShape.size();
  for (std::size_t i = 0; shaped && i < kShape.size(); ++i) {
    shaped = kShape[i] == 'd' ? IsDigit(theStamp[i]) : theStamp[i] == kShape[i];
  }
  if (!shaped) return testing::AssertionFailure() << "not YYYY-MM-DD HH:MM:SS: " << theStamp;

  std::tm parsed{};
  std::istringstream(theStamp) >> std::get_time(&parsed, "%Y-%m-%d %H:%M:%S");
  std::tm normalized = parsed;
  // -1 lets mktime find out whether daylight saving time applies. The 0 left by parsing would mean
  // standard time and could move a summer stamp by an hour.
  normalized.tm_isdst = -1;
  std::time_t when = std::mktime(&normalized);
  // mktime turns impossible dates into real ones instead of failing, so a changed field gives them
  // away: 2023-02-30 becomes March 2, and a second of 60 carries into the minute.
  if (when == static_cast<std::time_t>(-1) || normalized.tm_mday != parsed.tm_mday ||
      normalized.tm_mon != parsed.tm_mon || normalized.tm_min != parsed.tm_min) {
    return testing::AssertionFailure() << "not a valid local time: " << theStamp;
  }
  if (when < theEarliest - 1 || when > theLatest + 1) {
    char earliest[32];
    char latest[32];
    // localtime returns a shared buffer, so each moment is formatted before the next call
    // overwrites it.
    std::strftime(earliest, sizeof earliest, "%Y-%m-%d %H:%M:%S", std::localtime(&theEarliest));
    std::strftime(latest, sizeof latest, "%Y-%m-%d %H:%M:%S", std::localtime(&theLatest));
    return testing::AssertionFailure()
           << theStamp << " is not between " << earliest << " and " << latest << " local time";
  }
  return testing::AssertionSuccess();
}

// 19 characters of time stamp, an 11-byte level label, and the text.
testing::AssertionResult IsLogLine(const std::string& theLine, std::time_t theEarliest,
                                   std::time_t theLatest) {
  // The blanks pad every label to 11 characters, three after [INFO] and two after the longer
  // names, so the text starts at index 30 at each level.
  static const std::string kLabels[] = {"  [DEBUG]  ", "  [INFO]   ", "  [ERROR]  "};
  constexpr std::size_t kStamp = 19;
  constexpr std::size_t kLabel = 11;
  // A line of exactly 30 characters has no text and fails too. Past this check both substr calls
  // are in range.
  if (theLine.size() <= kStamp + kLabel) {
    return testing::AssertionFailure() << "too short for stamp, label and text: " << theLine;
  }
  testing::AssertionResult stamp =
      IsLocalTimeBetween(theLine.substr(0, kStamp), theEarliest, theLatest);
  if (!stamp) return stamp << " in line: " << theLine;
  std::string label = theLine.substr(kStamp, kLabel);
  if (std::find(std::begin(kLabels), std::end(kLabels), label) == std::end(kLabels)) {
    return testing::AssertionFailure() << "unknown level label \"" << label << "\": " << theLine;
  }
  // SplitLines cuts only at the native line end, so a lone "\n" where that is "\r\n", or a "\r"
  // where it is "\n", would still be inside the line.
  if (theLine.find_first_of("\r\n") != std::string::npos) {
    return testing::AssertionFailure() << "stray line break character in: " << theLine;
  }
  return testing::AssertionSuccess();
}

// Without arguments the program runs as a service; started from a console
// that fails, is logged as an error and exits with 1.
TEST(LogLinesTest, NoArgumentRunAppendsWellFormedLinesAfterExistingContent) {
  testsupport::ChildProfile profile;
  fs::create_directories(LogFolder(profile));
  const std::string marker = "marker line written before the run" + testsupport::NativeLineEnd();
  WriteBytes(LogFile(profile), marker);

  // The two clock readings enclose the run, so each stamp it writes must lie between them.
  std::time_t earliest = std::time(nullptr);
  testsupport::ProcessResult run = RunLaunchsvc(profile, {});
  std::time_t latest = std::time(nullptr);
  EXPECT_EQ(run.exitCode, 1);

  std::string log = ReadBytes(LogFile(profile));
  // A log shorter than the marker compares unequal as well, so the substr below cannot start past
  // the end.
  ASSERT_EQ(log.compare(0, marker.size(), marker), 0) << "existing content was lost:\n" << log;
  std::string added = log.substr(marker.size());
  std::vector<std::string> lines;
  ASSERT_TRUE(SplitLines(added, lines)) << "the last line is not ended:\n" << added;
  ASSERT_FALSE(lines.empty()) << "the run wrote no line";

  bool error = false;
  for (const std::string& line : lines) {
    EXPECT_TRUE(IsLogLine(line, earliest, latest));
    // A malformed line does not end the loop, so the size is tested again here: compare throws
    // when its start lies past the end of the string.
    error = error || (line.size() > 30 && line.compare(19, 11, "  [ERROR]  ") == 0);
  }
  EXPECT_TRUE(error) << "a failed run logs an error:\n" << added;
}

}  // namespace
}  // namespace launchsvctest
