// A JVM that cannot be created: the console run says so on standard error
// and in the log, where an ERROR line says why, naming the JVM library's
// full path, closes as usual, and exits with 1. The JVM library is the
// installation's own or none: a JVM elsewhere on the machine is never run.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CaseName.h"
#include "ConsoleRun.h"
#include "ExpectedTexts.h"
#include "LogLines.h"

namespace scenarios {
namespace {

// What the ERROR line before the closing one says, given the full path of
// the JVM library looked at.
using Reason = std::function<std::string(const std::string& theLibrary)>;

struct FailureCase {
  const char* name;
  PrivateJreContent runtime;
  Environment environment;
  Reason reason;
};

void PrintTo(const FailureCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

class JvmCreationFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(JvmCreationFailureTest, RunSaysWhyAndWhereAndClosesWithExitCodeOne) {
  Installation installation(Jar::kReturnsAtOnce, GetParam().runtime);
  ConsoleRun run(installation, {"-d"}, GetParam().environment);
  std::optional<testsupport::ProcessResult> end = run.WaitForEnd();
  ASSERT_TRUE(end.has_value()) << "still running\n" << run.Transcript();

  EXPECT_NE(end->standardError.find(kJvmNotCreatedText), std::string::npos) << run.Transcript();
  EXPECT_EQ(end->standardOutput, kStartedText + kClosingText);
  EXPECT_EQ(end->signal, 0) << run.Transcript();
  EXPECT_EQ(end->exitCode, 1) << run.Transcript();
  EXPECT_TRUE(run.Record().Lines().empty()) << run.Transcript();
  std::vector<testsupport::LogLine> log = testsupport::ParseLogLines(run.Log());
  EXPECT_EQ(testsupport::TextsAt(log, "ERROR"),
            (std::vector<std::string>{GetParam().reason(installation.JvmLibrary().string()),
                                      expected::kJvmStartFailedLine}))
      << testsupport::Show(log);
}

std::string NotAnElfLibrary(const std::string& theLibrary) {
  return expected::JvmLibraryNotALibraryLine(theLibrary, "an ELF shared library");
}
std::string AnExecutable(const std::string& theLibrary) {
  return expected::JvmLibraryExecutableLine(theLibrary, "an ELF shared library");
}

// Where the JDK's JVM library's program headers end, and where its
// loadable segments' bytes end, as <elf.h> reads them; 0 when it cannot be
// read.
struct JdkLibraryLayout {
  std::uint64_t headersEnd = 0;
  std::uint64_t segmentsEnd = 0;
};

JdkLibraryLayout ReadJdkLibraryLayout() {
  std::ifstream in(JdkJvmLibrary(), std::ios::binary);
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return {};
  JdkLibraryLayout layout;
  layout.headersEnd = header.e_phoff + std::uint64_t{header.e_phnum} * header.e_phentsize;
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    in.seekg(static_cast<std::streamoff>(header.e_phoff + i * header.e_phentsize));
    if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) return {};
    if (segment.p_type == PT_LOAD && segment.p_offset + segment.p_filesz > layout.segmentsEnd) {
      layout.segmentsEnd = segment.p_offset + segment.p_filesz;
    }
  }
  return layout;
}

const JdkLibraryLayout& JdkLayout() {
  static const JdkLibraryLayout layout = ReadJdkLibraryLayout();
  return layout;
}

// The JDK's JVM library cut after theLength bytes, and the line that says
// so: its headers, when the cut is inside them, or else its segments, need more.
FailureCase Cut(const char* theName, std::uint64_t theLength) {
  return FailureCase{
      theName, PrivateJreContent::Cut(theLength), {}, [theLength](const std::string& theLibrary) {
        std::uint64_t needed =
            theLength < JdkLayout().headersEnd ? JdkLayout().headersEnd : JdkLayout().segmentsEnd;
        return expected::JvmLibraryCutShortLine(theLibrary, needed, theLength);
      }};
}
std::string CreateFailed(const std::string& theLibrary) {
  return expected::JvmCreateFailedLine(theLibrary, -1);  // JNI_ERR
}

INSTANTIATE_TEST_SUITE_P(
    Jvms, JvmCreationFailureTest,
    testing::Values(
        FailureCase{"LibraryWithoutCreateFunction",
                    PrivateJre::kWithoutCreate,
                    {},
                    expected::JvmLibraryWithoutCreateLine},
        FailureCase{"CreateFunctionFails", PrivateJre::kCreateFails, {}, CreateFailed},
        // A text file.
        FailureCase{"LibraryThatCannotBeLoaded", PrivateJre::kNotALibrary, {}, NotAnElfLibrary},
        FailureCase{"ThirtyTwoBitLibrary", PrivateJre::k32Bit, {}, expected::JvmLibrary32BitLine},
        FailureCase{"LibraryNeedingAMissingLibrary",
                    PrivateJre::kRuntimeMissing,
                    {},
                    expected::JvmLibraryDependencyMissingLine},
        // No privatejre, though the build's JDK is installed.
        FailureCase{"NoPrivateRuntime", PrivateJre::kNone, {}, expected::JvmLibraryMissingLine},
        // No privatejre, and the build's JVM in a folder of the library
        // path, where a search by name would find it.
        FailureCase{"NoPrivateRuntimeJvmOnLibraryPath",
                    PrivateJre::kNone,
                    {{"LD_LIBRARY_PATH", (JdkHome() / "lib" / "server").string()}},
                    expected::JvmLibraryMissingLine},
        // The JDK's JVM library cut short: inside its program headers, after
        // 1 KB, in the middle, and one byte short of its segments' end.
        Cut("CutInsideItsProgramHeaders", 200), Cut("CutAfterOneKilobyte", 1024),
        Cut("CutAfterFourMegabytes", 4u << 20), Cut("CutAfterTwelveMegabytes", 12u << 20),
        Cut("CutJustShortOfItsSegmentsEnd", JdkLayout().segmentsEnd - 1),
        // No more than its ELF identification, or nothing.
        FailureCase{"TenBytesOfALibrary", PrivateJreContent::Cut(10), {}, NotAnElfLibrary},
        FailureCase{"EmptyLibrary", PrivateJre::kEmpty, {}, NotAnElfLibrary},
        // e_machine EM_AARCH64.
        FailureCase{"LibraryForAArch64",
                    PrivateJreContent::Patched(18, EM_AARCH64),
                    {},
                    [](const std::string& theLibrary) {
                      return expected::JvmLibraryOtherProcessorLine(theLibrary, "00B7", "x86-64");
                    }},
        // e_type ET_EXEC.
        FailureCase{"Executable", PrivateJreContent::Patched(16, ET_EXEC), {}, AnExecutable},
        // The JDK's java program: a position-independent executable.
        FailureCase{"PositionIndependentExecutable", PrivateJre::kProgram, {}, AnExecutable},
        // A load that fails for the loader's own reason, which it names.
        FailureCase{"LibraryImportingAnUndefinedFunction",
                    PrivateJre::kUndefinedSymbol,
                    {},
                    [](const std::string& theLibrary) {
                      return expected::JvmLibraryLoadFailedLine(
                          theLibrary,
                          theLibrary + ": undefined symbol: launchsvc_fake_jvm_missing_function",
                          127);
                    }},
        // The real JVM, refusing an option it is given through the
        // environment.
        FailureCase{"RealJvmRefusesAnOption",
                    PrivateJre::kScenario,
                    {{"JAVA_TOOL_OPTIONS", "-Xlaunchsvc-no-such-option"}},
                    CreateFailed}),
    testsupport::CaseNameFrom<&FailureCase::name>{});

}  // namespace
}  // namespace scenarios
