// Lines per second of the Logger writing to its file, against writing the
// same finished line to the same kind of file without it.
//
//   BM_LoggerLine: one INFO line of five pieces, as the service writes
//     "Service "<name>" (<display name>) is started.": time stamp, label,
//     pieces, line end, written whole with one write.
//   BM_RawWriteCall: the same bytes, made once, through write(2) on a file
//     opened as the Logger's file is opened on this platform (read and
//     append, O_APPEND): the least a line can cost. The Logger flushes
//     nothing beyond its write, so neither does this.
//   BM_RawLine: for scale, the same bytes through a std::ofstream opened
//     for appending, written and flushed per line.
//   BM_LoggerAgainstRaw: the Logger and the bare write(2) in turn, a block
//     of lines each, the order swapped every iteration, each block timed on
//     the thread's CPU clock. The load of a shared machine changes far more
//     from one repetition to the next than between two blocks, so the ratio
//     of the two (counter raw_over_logger: lines per second of the Logger
//     over those of the bare writes) holds still where the separate figures
//     do not.
//
// The files go to the folder BENCH_WORK_DIR names (the current one when it
// is not set); each run starts its file afresh and checks afterwards that
// the file holds exactly one whole line per iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "log/Logger.h"

namespace {

constexpr const char* kName = "TalvikViewerLaunchService";
constexpr const char* kDisplayName = "Talvik Viewer Launch Service";

// The line the Logger writes for the pieces, with the time stamp of now.
std::string FinishedLine() {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(stamp) + "  [INFO]   Service \"" + kName + "\" (" + kDisplayName +
         ") is started.\n";
}

std::string FreshFile(const char* theName) {
  const char* folder = std::getenv("BENCH_WORK_DIR");
  std::string path =
      std::string(folder != nullptr && *folder != '\0' ? folder : ".") + "/" + theName;
  std::remove(path.c_str());
  return path;
}

// The file must hold one whole line per iteration, and nothing else.
void CheckFile(benchmark::State& state, const std::string& thePath) {
  struct stat status {};
  std::uint64_t expected = static_cast<std::uint64_t>(state.iterations()) * FinishedLine().size();
  if (stat(thePath.c_str(), &status) != 0) {
    state.SkipWithError(("no file " + thePath).c_str());
  } else if (static_cast<std::uint64_t>(status.st_size) != expected) {
    state.SkipWithError((thePath + " holds " + std::to_string(status.st_size) + " bytes, not " +
                         std::to_string(expected))
                            .c_str());
  }
  std::remove(thePath.c_str());
  state.SetItemsProcessed(state.iterations());
  state.counters["line_bytes"] = static_cast<double>(FinishedLine().size());
}

// The file opened as the stand-in opens the Logger's: read and append
// access, created when missing, not inherited.
int OpenAsTheLogger(const std::string& thePath) {
  return open(thePath.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
}

void WriteBareLine(int theDescriptor, const std::string& line) {
  benchmark::DoNotOptimize(write(theDescriptor, line.data(), line.size()));
}

void WriteLoggerLine(Logger& log) {
  log.BeginLine(LOG_INFO)
      .Append("Service \"")
      .Append(kName)
      .Append("\" (")
      .Append(kDisplayName)
      .Append(") is started.")
      .EndLine(LOG_INFO);
}

void WriteRawLine(std::ofstream& out, const std::string& line) {
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
}

void BM_LoggerLine(benchmark::State& state) {
  std::string path = FreshFile("logger-line.log");
  {
    Logger log(path.c_str());
    for (auto _ : state) WriteLoggerLine(log);
  }
  CheckFile(state, path);
}
BENCHMARK(BM_LoggerLine);

void BM_RawLine(benchmark::State& state) {
  std::string path = FreshFile("raw-line.log");
  std::string line = FinishedLine();
  {
    std::ofstream out(path, std::ios::out | std::ios::app);
    for (auto _ : state) WriteRawLine(out, line);
  }
  CheckFile(state, path);
}
BENCHMARK(BM_RawLine);

std::int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void BM_LoggerAgainstRaw(benchmark::State& state) {
  constexpr int kBlock = 32;
  std::string loggerPath = FreshFile("paired-logger.log");
  std::string rawPath = FreshFile("paired-raw.log");
  std::string line = FinishedLine();
  std::int64_t loggerNs = 0;
  std::int64_t rawNs = 0;
  bool loggerFirst = true;
  int fd = OpenAsTheLogger(rawPath);
  if (fd < 0) {
    state.SkipWithError(("cannot open " + rawPath).c_str());
    return;
  }
  {
    Logger log(loggerPath.c_str());
    for (auto _ : state) {
      for (int turn = 0; turn < 2; ++turn) {
        bool logger = (turn == 0) == loggerFirst;
        std::int64_t start = ThreadCpuNs();
        for (int i = 0; i < kBlock; ++i) {
          if (logger) {
            WriteLoggerLine(log);
          } else {
            WriteBareLine(fd, line);
          }
        }
        (logger ? loggerNs : rawNs) += ThreadCpuNs() - start;
      }
      loggerFirst = !loggerFirst;
    }
  }
  close(fd);
  // Each file holds kBlock lines per iteration; CheckFile counts one.
  struct stat status {};
  std::uint64_t expected = static_cast<std::uint64_t>(state.iterations()) * kBlock * line.size();
  for (const std::string& path : {loggerPath, rawPath}) {
    if (stat(path.c_str(), &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) != expected) {
      state.SkipWithError((path + " does not hold one whole line per line written").c_str());
    }
    std::remove(path.c_str());
  }
  double lines = static_cast<double>(state.iterations()) * kBlock;
  state.counters["logger_ns"] = static_cast<double>(loggerNs) / lines;
  state.counters["raw_ns"] = static_cast<double>(rawNs) / lines;
  state.counters["raw_over_logger"] =
      loggerNs > 0 ? static_cast<double>(rawNs) / static_cast<double>(loggerNs) : 0.0;
}
BENCHMARK(BM_LoggerAgainstRaw);

void BM_RawWriteCall(benchmark::State& state) {
  std::string path = FreshFile("raw-write-call.log");
  std::string line = FinishedLine();
  int fd = OpenAsTheLogger(path);
  if (fd < 0) {
    state.SkipWithError(("cannot open " + path).c_str());
    return;
  }
  for (auto _ : state) WriteBareLine(fd, line);
  close(fd);
  CheckFile(state, path);
}
BENCHMARK(BM_RawWriteCall);

}  // namespace

BENCHMARK_MAIN();
