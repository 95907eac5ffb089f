// The log file's line layout, level rules, line state and file handling.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestFiles.h"
#include "log/Logger.h"

using testfiles::kStoredLineEnd;

namespace {

// Drives a Logger against a file in a scratch directory and checks the bytes that end up there.
// The usual path is BeginLine, Append and EndLine on a logger over logPath, then Lines, which
// reads the file back and cuts it at kStoredLineEnd. Label and Body rely on one fixed layout: 19
// characters of time stamp, 11 of label, then the pieces. Tests about closing or reopening put the
// logger in an inner block; others read while it is still open, which works because an ended line
// is already in the file.
std::string LocalStampNow() {
  std::time_t now = std::time(nullptr);
  // localtime returns a pointer to storage that later calls reuse, so the value is copied out at
  // once.
  std::tm local = *std::localtime(&now);
  char text[32];
  // The format always gives 19 characters, such as "2024-01-01 00:00:00", with the largest unit
  // first. Stamps can therefore be compared as plain strings and still sort by time.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// The stored lines, each without its line end; fails when the file does not
// end in a line end.
std::vector<std::string> StoredLines(const std::string& bytes) {
  std::vector<std::string> lines;
  const std::string end = kStoredLineEnd;
  std::size_t start = 0;
  // For two ended lines "a" and "b" the passes push "a" and "b"; start then equals the size, so no
  // empty line is added after the last line end. An empty file gives an empty vector.
  while (start < bytes.size()) {
    std::size_t next = bytes.find(end, start);
    if (next == std::string::npos) {
      // ADD_FAILURE marks the test as failed but does not leave the function, so the lines before
      // the unterminated rest are still returned.
      ADD_FAILURE() << "unterminated last line: " << bytes.substr(start);
      break;
    }
    lines.push_back(bytes.substr(start, next - start));
    // Steps over the line end by its own length, so the loop does not depend on whether it is one
    // byte or two.
    start = next + end.size();
  }
  return lines;
}

class LoggerTest : public ::testing::Test {
 protected:
  std::vector<std::string> Lines() { return StoredLines(testfiles::ReadBytes(logPath)); }

  // The pieces after the time stamp and the label.
  static std::string Body(const std::string& line) {
    // 30 is the 19 of the stamp plus the 11 of the label. The length check matters because substr
    // throws when the start lies beyond the end; a line without stamp and label gives "" instead.
    return line.size() < 30 ? "" : line.substr(30);
  }
  // Needs a line of at least 19 characters. The result keeps the padding, as in "  [INFO]   ": two
  // spaces, six characters of label and three spaces.
  static std::string Label(const std::string& line) { return line.substr(19, 11); }

  // Must stay declared before logPath, whose initializer calls dir.File: members are initialized
  // in the order of their declaration.
  testfiles::ScratchDirectory dir;
  std::string logPath = dir.File("service.log");
};

TEST_F(LoggerTest, LineIsTimeStampLabelPiecesAndLineEnd) {
  std::string before = LocalStampNow();
  {
    // The inner block destroys the logger, so the file is read after it has been closed.
    Logger log(logPath.c_str());
    log.BeginLine(LOG_INFO)
        .Append("Service \"")
        .Append("X")
        .Append("\" (")
        .Append("Y")
        .Append(") is started.");
    log.EndLine(LOG_INFO);
  }
  std::string after = LocalStampNow();

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  std::string stamp = lines[0].substr(0, 19);
  // The exact second cannot be known in advance, so the stamp is held between one taken before the
  // line began and one taken after the logger was gone. A change of second during the test does no
  // harm.
  EXPECT_LE(before, stamp);
  EXPECT_GE(after, stamp);
  EXPECT_EQ(lines[0].substr(19), "  [INFO]   Service \"X\" (Y) is started.");
}

// A line begun in a later second than the one before it carries the later
// second, however short the time between the two.
TEST_F(LoggerTest, EachLineIsStampedWithTheSecondItBegins) {
  Logger log(logPath.c_str());
  log.BeginLine(LOG_INFO).Append("first").EndLine(LOG_INFO);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  std::string firstStamp = lines[0].substr(0, 19);

  std::string later = LocalStampNow();
  // Polls in steps of 5 ms until the clock shows a later second than the first line carries, which
  // normally takes less than a second. The limit of 3000 ms, or 600 passes, keeps a clock that
  // stands still from hanging the test.
  for (int waited = 0; later <= firstStamp && waited < 3000; waited += 5) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    later = LocalStampNow();
  }
  ASSERT_GT(later, firstStamp) << "the clock did not move on";
  log.BeginLine(LOG_INFO).Append("second").EndLine(LOG_INFO);
  std::string after = LocalStampNow();

  lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  std::string secondStamp = lines[1].substr(0, 19);
  // A logger that reused the stamp of its first line would fail here, since later is already
  // greater than firstStamp.
  EXPECT_LE(later, secondStamp);
  EXPECT_GE(after, secondStamp);
  EXPECT_EQ(Body(lines[1]), "second");
}

TEST_F(LoggerTest, LabelsOfTheFourLevels) {
  Logger log(logPath.c_str());
  // Without this the DEBUG line would be dropped, because a new logger starts at INFO.
  log.SetLevel(LOG_DEBUG);
  log.BeginLine(LOG_DEBUG).Append("d").EndLine(LOG_DEBUG);
  log.BeginLine(LOG_INFO).Append("i").EndLine(LOG_INFO);
  log.BeginLine(LOG_WARN).Append("w").EndLine(LOG_WARN);
  log.BeginLine(LOG_ERROR).Append("e").EndLine(LOG_ERROR);

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  // The labels are padded to one width so that the pieces start in the same column: "[DEBUG]" has
  // seven characters and two spaces after it, "[INFO]" has six and three.
  EXPECT_EQ(lines[0].substr(19), "  [DEBUG]  d");
  EXPECT_EQ(lines[1].substr(19), "  [INFO]   i");
  EXPECT_EQ(lines[2].substr(19), "  [WARN]   w");
  EXPECT_EQ(lines[3].substr(19), "  [ERROR]  e");
}

// One row of the level table: the level handed to SetLevel and the bodies expected in the file, in
// the order they were written.
struct LevelCase {
  int lowest;
  std::vector<std::string> written;
};

class LoggerLevelTest : public LoggerTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LoggerLevelTest, WritesOnlyLinesAtOrAboveTheLowestLevel) {
  Logger log(logPath.c_str());
  log.SetLevel(GetParam().lowest);
  log.BeginLine(LOG_DEBUG).Append("debug").EndLine(LOG_DEBUG);
  log.BeginLine(LOG_INFO).Append("info").EndLine(LOG_INFO);
  log.BeginLine(LOG_WARN).Append("warn").EndLine(LOG_WARN);
  log.BeginLine(LOG_ERROR).Append("error").EndLine(LOG_ERROR);
  // A second DEBUG line after an ERROR line shows that the decision is made anew for each line. If
  // the ERROR line's pass carried over, "debug again" would turn up at the levels above DEBUG too.
  log.BeginLine(LOG_DEBUG).Append("debug again").EndLine(LOG_DEBUG);

  std::vector<std::string> bodies;
  for (const std::string& line : Lines()) bodies.push_back(Body(line));
  EXPECT_EQ(bodies, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LoggerLevelTest,
    ::testing::Values(LevelCase{LOG_DEBUG, {"debug", "info", "warn", "error", "debug again"}},
                      LevelCase{LOG_INFO, {"info", "warn", "error"}},
                      LevelCase{LOG_WARN, {"warn", "error"}}, LevelCase{LOG_ERROR, {"error"}}));

// SetLevel is not called here, so the result depends on the logger's starting level alone.
TEST_F(LoggerTest, DefaultLowestLevelIsInfo) {
  Logger log(logPath.c_str());
  log.BeginLine(LOG_DEBUG).Append("hidden").EndLine(LOG_DEBUG);
  log.BeginLine(LOG_INFO).Append("shown").EndLine(LOG_INFO);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Body(lines[0]), "shown");
}

// A line below the lowest level still counts as the open line. If it did not, the ERROR begin
// would start a line of its own and the file would hold two lines instead of one.
TEST_F(LoggerTest, FilteredLineStaysOpenUntilItsOwnEnd) {
  Logger log(logPath.c_str());
  log.BeginLine(LOG_DEBUG).Append("hidden");
  log.BeginLine(LOG_ERROR).Append(" still hidden");  // ignored: the DEBUG line is open
  log.EndLine(LOG_ERROR);                            // another level: changes nothing
  log.EndLine(LOG_DEBUG);
  log.BeginLine(LOG_INFO).Append("next").EndLine(LOG_INFO);

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Body(lines[0]), "next");
}

TEST_F(LoggerTest, MismatchedEndKeepsTheLineOpenAndLaterPiecesJoinIt) {
  Logger log(logPath.c_str());
  log.SetLevel(LOG_DEBUG);
  log.BeginLine(LOG_INFO).Append("first");
  log.EndLine(LOG_DEBUG);
  // The mismatched end has written nothing: neither the stamp and label nor the first piece is in
  // the file yet.
  EXPECT_EQ(testfiles::ReadBytes(logPath), "");
  log.BeginLine(LOG_ERROR).Append(" second");
  log.EndLine(LOG_INFO);

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // The label is that of the BeginLine that opened the line. The ERROR begin was ignored because a
  // line was open, and only its piece was added.
  EXPECT_EQ(Label(lines[0]), "  [INFO]   ");
  EXPECT_EQ(Body(lines[0]), "first second");
}

TEST_F(LoggerTest, AppendWithNoLineOpenIsDropped) {
  Logger log(logPath.c_str());
  // Stray pieces must be dropped and not saved up for the next line; otherwise the body below
  // would read "stray7-7clean".
  log.Append("stray").AppendUnsigned(7).AppendSigned(-7);
  log.EndLine(LOG_INFO);  // no line open: writes nothing
  log.BeginLine(LOG_INFO).Append("clean").EndLine(LOG_INFO);

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Body(lines[0]), "clean");
}

TEST_F(LoggerTest, EmptyLineKeepsTheLabelsTrailingSpaces) {
  Logger log(logPath.c_str());
  log.BeginLine(LOG_INFO).EndLine(LOG_INFO);
  std::string bytes = testfiles::ReadBytes(logPath);
  // Works on the raw bytes so that the spaces after the label and the line end are checked
  // together: 19 for the stamp, 11 for the label, then the line end.
  ASSERT_EQ(bytes.size(), 19 + 11 + std::string(kStoredLineEnd).size());
  EXPECT_EQ(bytes.substr(19), std::string("  [INFO]   ") + kStoredLineEnd);
}

TEST_F(LoggerTest, PiecesLongerThanTheBufferAreWrittenWhole) {
  std::string classPath = "-Djava.class.path=";
  // The option's name has 18 characters and each entry 43, so the piece comes to 18 + 40 * 43 =
  // 1738 characters.
  for (int i = 0; i < 40; ++i) classPath += "C:\\Root\\Bin\\launchsvc.exe\\..\\..\\jars\\x.jar;";
  Logger log(logPath.c_str());
  // The short pieces on both sides show that text already waiting is written before the long
  // piece, and that what follows still lands after it.
  log.BeginLine(LOG_INFO).Append("a").Append(classPath.c_str()).Append("z").EndLine(LOG_INFO);
  log.BeginLine(LOG_INFO).Append("short").EndLine(LOG_INFO);

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Body(lines[0]), "a" + classPath + "z");
  EXPECT_EQ(Body(lines[1]), "short");
}

TEST_F(LoggerTest, NumbersInDecimalWithoutPadding) {
  Logger log(logPath.c_str());
  // Covers zero and both ends of the 32-bit ranges. The lowest int is written as -2147483647 - 1
  // because 2147483648 does not fit in an int; for the same reason a conversion that simply
  // negates the value would overflow on it.
  log.BeginLine(LOG_INFO)
      .AppendUnsigned(4294967295u)
      .Append(" ")
      .AppendSigned(-1)
      .Append(" ")
      .AppendUnsigned(0)
      .Append(" ")
      .AppendSigned(-2147483647 - 1)
      .Append(" ")
      .AppendSigned(2147483647)
      .EndLine(LOG_INFO);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Body(lines[0]), "4294967295 -1 0 -2147483648 2147483647");
}

TEST_F(LoggerTest, ExistingContentIsKept) {
  testfiles::WriteBytes(logPath, std::string("earlier line") + kStoredLineEnd);
  {
    // Two loggers open the file one after the other. If opening emptied the file, only "newer"
    // would be left at the end.
    Logger log(logPath.c_str());
    log.BeginLine(LOG_ERROR).Append("new").EndLine(LOG_ERROR);
  }
  {
    Logger log(logPath.c_str());
    log.BeginLine(LOG_ERROR).Append("newer").EndLine(LOG_ERROR);
  }
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  // Compared whole, because this line has neither stamp nor label; with its 12 characters Body
  // would return "".
  EXPECT_EQ(lines[0], "earlier line");
  EXPECT_EQ(Body(lines[1]), "new");
  EXPECT_EQ(Body(lines[2]), "newer");
}

// Appended texts can come from outside (start parameters, paths, Java's
// texts): their control bytes are written escaped, so one line stays one
// line and no text can forge another.
struct EscapeCase {
  // Handed over through c_str(), so a piece ends at its first zero byte and that byte cannot be
  // tested here.
  std::string piece;
  std::string stored;
};

// googletest finds this overload by argument lookup. PrintToString shows the piece in escaped
// form, so a failure message does not send raw control bytes to the terminal.
void PrintTo(const EscapeCase& theCase, std::ostream* theStream) {
  *theStream << ::testing::PrintToString(theCase.piece);
}

class LoggerEscapeTest : public LoggerTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(LoggerEscapeTest, ControlBytesOfAPieceAreWrittenEscaped) {
  Logger log(logPath.c_str());
  // The angle brackets show whether a byte was lost or added at either end of the piece, and give
  // the empty piece something to be checked against: "<>".
  log.BeginLine(LOG_INFO).Append("<").Append(GetParam().piece.c_str()).Append(">");
  log.EndLine(LOG_INFO);
  std::vector<std::string> lines = Lines();
  // A line end let through from the piece would already show here as a second line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Body(lines[0]), "<" + GetParam().stored + ">");
}

// Line feed and carriage return are stored as \n and \r, other control bytes as \x and two
// upper-case hex digits: a tab, byte 9, becomes \x09. Some literals are split in two because a hex
// escape in C++ takes in each hex digit that follows, so "\x7F" directly before "89abcdef" would
// be read as one number.
INSTANTIATE_TEST_SUITE_P(
    Pieces, LoggerEscapeTest,
    ::testing::Values(EscapeCase{"one\ntwo", "one\\ntwo"}, EscapeCase{"one\rtwo", "one\\rtwo"},
                      EscapeCase{"\r\n", "\\r\\n"}, EscapeCase{"tab\there", "tab\\x09here"},
                      EscapeCase{"\x01\x02\x1F", "\\x01\\x02\\x1F"},
                      EscapeCase{"\x1B[31mred", "\\x1B[31mred"}, EscapeCase{"del\x7F", "del\\x7F"},
                      // A control byte in the first eight bytes, in the second eight, and
                      // among the last few.
                      EscapeCase{"0123456\x7F"
                                 "89abcdef",
                                 "0123456\\x7F89abcdef"},
                      EscapeCase{"0123456789\x1F"
                                 "abcdefgh",
                                 "0123456789\\x1Fabcdefgh"},
                      EscapeCase{"0123456789abcdefgh\tij", "0123456789abcdefgh\\x09ij"},
                      // Five to seven bytes: a control byte in the last four only.
                      EscapeCase{"tail\x1B", "tail\\x1B"},
                      EscapeCase{"x\r\n2024-01-01 00:00:00  [ERROR]  forged",
                                 "x\\r\\n2024-01-01 00:00:00  [ERROR]  forged"},
                      // Printable ASCII, backslashes included, stays as it is.
                      EscapeCase{" !~ C:\\Root\\bin\\n", " !~ C:\\Root\\bin\\n"},
                      // Bytes from 0x80 up are text of the ANSI code page (cp1252 "café
                      // €", UTF-8 "Жук") and stay as they are.
                      EscapeCase{"caf\xE9 \x80", "caf\xE9 \x80"},
                      EscapeCase{"\xD0\x96\xD1\x83\xD0\xBA \xFF", "\xD0\x96\xD1\x83\xD0\xBA \xFF"},
                      EscapeCase{"", ""}));

TEST_F(LoggerTest, EachLineIsInTheFileAsSoonAsItEnds) {
  Logger log(logPath.c_str());
  log.BeginLine(LOG_INFO).Append("flushed");
  // An open line is not visible to readers of the file, not even its stamp and label.
  EXPECT_EQ(testfiles::ReadBytes(logPath), "");
  log.EndLine(LOG_INFO);
  ASSERT_EQ(Lines().size(), 1u);  // read while the logger still holds the file
}

TEST_F(LoggerTest, OthersCanAppendWhileTheLogIsOpen) {
  Logger log(logPath.c_str());
  log.BeginLine(LOG_INFO).Append("from the logger").EndLine(LOG_INFO);
  {
    // This open succeeds only if the logger shares the file for writing while it holds it.
    std::ofstream other(logPath, std::ios::out | std::ios::app);
    ASSERT_TRUE(other.is_open());
    // The stream is in text mode, so "\n" is stored as the platform's line end, which is what
    // Lines looks for.
    other << "from another writer\n";
  }
  // The logger has to write at the file's present end. Going on from where its own first line
  // ended would overwrite the other writer's text.
  log.BeginLine(LOG_INFO).Append("logger again").EndLine(LOG_INFO);

  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Body(lines[0]), "from the logger");
  EXPECT_EQ(lines[1], "from another writer");
  EXPECT_EQ(Body(lines[2]), "logger again");
}

TEST_F(LoggerTest, UnopenableFileDropsEverythingQuietly) {
  std::string missing = dir.File("no-such-folder/service.log");
  Logger log(missing.c_str());
  log.SetLevel(LOG_DEBUG);
  // The whole chain must stay callable without a file, so callers need no check of their own
  // before they log.
  log.BeginLine(LOG_ERROR).Append("lost").AppendUnsigned(1).EndLine(LOG_ERROR);
  log.BeginLine(LOG_INFO).EndLine(LOG_INFO);
  // Also shows that the logger does not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A caller may log a failure before it asks GetLastError for its code; the
// logger's own calls (opening an existing file, writing, failing to open)
// leave that code as it was.
TEST_F(LoggerTest, OpeningWritingAndClosingKeepTheCallersLastError) {
  testfiles::WriteBytes(logPath, std::string("earlier line") + kStoredLineEnd);
  const std::string missing = dir.File("no-such-folder/service.log");
  // The first path opens an existing file and the second fails to open, so both outcomes of
  // opening are covered.
  for (const std::string& path : {logPath, missing}) {
    // Set again for each path, so that the second pass does not rest on what the first left
    // behind.
    SetLastError(ERROR_SERVICE_SPECIFIC_ERROR);
    {
      Logger log(path.c_str());
      // The same check stands after construction, after writing and after destruction, so a
      // failure shows which of the three changed the code.
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR)) << path;
      log.BeginLine(LOG_ERROR).Append("failed: ").EndLine(LOG_ERROR);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR)) << path;
    }
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_SPECIFIC_ERROR)) << path;
  }
  // The earlier line plus the one from the first pass; the second pass had no file to write to.
  ASSERT_EQ(Lines().size(), 2u);
}

TEST_F(LoggerTest, UnendedLineIsLostAtDestruction) {
  {
    Logger log(logPath.c_str());
    log.BeginLine(LOG_INFO).Append("complete").EndLine(LOG_INFO);
    // The destructor does not complete an open line, so a caller that leaves out EndLine loses the
    // text.
    log.BeginLine(LOG_INFO).Append("never ended");
  }
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Body(lines[0]), "complete");
}

}  // namespace
