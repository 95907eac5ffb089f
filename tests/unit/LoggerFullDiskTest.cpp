// The log when its file can take no more: on a small file system that fills
// up, and at the file size limit of its process. A line that does not fit
// is lost whole, never cut where the room ends, and none is written later,
// at a later line or at the end. Once there is room again the next lines are
// written, whole, each at the start of a line. Where the cut line cannot be
// taken back (the log was moved away, so its path opens no file), it stays
// as it was cut and the next line written begins with the line end it
// lacks.
//
// Each case runs in a child process of its own, since a mount namespace and
// a file size limit belong to the whole process.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "log/Logger.h"

namespace {

// Where the room runs out: a tmpfs of 64 KiB, or the process's file size
// limit (RLIMIT_FSIZE, its SIGXFSZ ignored, so writes fail with EFBIG).
enum class Fault { kFullFileSystem, kFileSizeLimit };

struct FullDiskCase {
  Fault fault;
  // The bytes left for the log when the room runs out.
  std::size_t room;
  // The log is moved to another name before the room runs out, so a cut
  // line cannot be taken back.
  bool movedAway = false;
};

constexpr std::size_t kPage = 4096;  // tmpfs hands out whole pages
constexpr int kSkipped = 77;
constexpr char kStampMark = '?';  // any byte of a time stamp

std::string LineEnd() { return testfiles::kStoredLineEnd; }

// A stored INFO line with its time stamp marked.
std::string InfoLine(const std::string& theBody) {
  return std::string(19, kStampMark) + "  [INFO]   " + theBody + LineEnd();
}

std::vector<std::string> Bodies(const char* thePrefix, int theCount) {
  std::vector<std::string> bodies;
  for (int i = 0; i < theCount; ++i)
    bodies.push_back(thePrefix + std::to_string(i) + " of the run");
  return bodies;
}

const std::vector<std::string> kBefore = Bodies("before ", 3);
const std::vector<std::string> kDuring = Bodies("during ", 5);
const std::vector<std::string> kAfter = Bodies("after ", 3);

void WriteInfo(Logger& theLog, const std::string& theBody) {
  theLog.BeginLine(LOG_INFO).Append(theBody.c_str()).EndLine(LOG_INFO);
}

std::size_t FileSize(const std::string& thePath) {
  struct stat status {};
  return ::stat(thePath.c_str(), &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

// The body of a padding line of theLineLength bytes in all.
std::string Padding(std::size_t theLineLength) {
  return "pad " + std::string(theLineLength - InfoLine("pad ").size(), 'p');
}

// The size the padding brings the log to before the room runs out: theRoom
// bytes short of a page boundary.
std::size_t PaddedSize(std::size_t theSize, std::size_t theRoom) {
  std::size_t boundary = (theSize + 200 + kPage - 1) / kPage * kPage;
  return boundary - theRoom;
}

// What the file holds afterwards when each line is written whole or not at
// all: a line that does not fit in the room left is lost, and none is
// written later. Where the cut cannot be taken back, the first line that
// does not fit keeps what fitted of it, and the first line after the room
// came back starts with the line end it lacks.
std::string Expected(std::size_t theSizeBeforePadding, const FullDiskCase& theCase) {
  std::string text;
  for (const std::string& body : kBefore) text += InfoLine(body);
  text += InfoLine(Padding(PaddedSize(theSizeBeforePadding, theCase.room) - theSizeBeforePadding));
  std::size_t room = theCase.room;
  bool cut = false;
  for (const std::string& body : kDuring) {
    std::string bytes = InfoLine(body);
    if (bytes.size() > room) {
      if (theCase.movedAway && room != 0) {
        text += bytes.substr(0, room);
        room = 0;
        cut = true;
      }
      continue;
    }
    text += bytes;
    room -= bytes.size();
  }
  if (cut) text += LineEnd();
  for (const std::string& body : kAfter) text += InfoLine(body);
  return text;
}

std::string FaultName(Fault theFault) {
  return theFault == Fault::kFullFileSystem ? "FullFileSystem" : "FileSizeLimit";
}

void PrintTo(const FullDiskCase& theCase, std::ostream* theStream) {
  *theStream << FaultName(theCase.fault) << " with " << theCase.room << " bytes of room"
             << (theCase.movedAway ? ", the log moved away" : "");
}

// The text after the padding line, which is long and of no interest in a
// failure message.
std::string AfterPadding(const std::string& theText) {
  std::size_t padding = theText.find("  [INFO]   pad ");
  std::size_t end = theText.find('\n', padding);
  return padding == std::string::npos || end == std::string::npos
             ? theText
             : "(the lines up to the padding line)\n" + theText.substr(end + 1);
}

bool Matches(const std::string& theStored, const std::string& theExpected) {
  if (theStored.size() != theExpected.size()) return false;
  for (std::size_t i = 0; i < theStored.size(); ++i) {
    bool stamp = theExpected[i] == kStampMark && theStored[i] != '\n' && theStored[i] != '\r';
    if (!stamp && theStored[i] != theExpected[i]) return false;
  }
  return true;
}

// The child's side. Each step that cannot be taken ends the child with a
// reason in the report file: kSkipped where the system lacks the facility,
// 1 for a failure of the test itself.
class Child {
 public:
  Child(const testfiles::ScratchDirectory& theDir, const FullDiskCase& theCase)
      : itsDir(theDir), itsCase(theCase) {}

  [[noreturn]] void Run() {
    std::string folder = itsDir.path().string();
    if (itsCase.fault == Fault::kFullFileSystem) {
      folder = itsDir.File("small");
      if (::mkdir(folder.c_str(), 0700) != 0) End(1, "mkdir: " + Errno());
      MountSmallFileSystem(folder);
    } else if (::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) {
      End(1, "signal: " + Errno());
    }
    const std::string log = folder + "/service.log";
    // Where the log is when the run is over.
    const std::string stored = itsCase.movedAway ? folder + "/moved.log" : log;
    {
      Logger logger(log.c_str());
      for (const std::string& body : kBefore) WriteInfo(logger, body);
      std::size_t size = FileSize(log);
      std::ofstream(itsDir.File("size-before-padding")) << size;
      std::size_t padded = PaddedSize(size, itsCase.room);
      WriteInfo(logger, Padding(padded - size));
      if (FileSize(log) != padded) End(1, "the padding line did not fit");
      if (itsCase.movedAway && ::rename(log.c_str(), stored.c_str()) != 0) {
        End(1, "rename: " + Errno());
      }

      TakeTheRoom(folder, padded + itsCase.room);
      for (const std::string& body : kDuring) WriteInfo(logger, body);
      GiveTheRoomBack(folder);
      for (const std::string& body : kAfter) WriteInfo(logger, body);
    }
    std::ifstream in(stored, std::ios::binary);
    std::ofstream(itsDir.File("stored.log"), std::ios::binary) << in.rdbuf();
    End(0, "");
  }

 private:
  static std::string Errno() { return std::strerror(errno); }

  [[noreturn]] void End(int theCode, const std::string& theReason) {
    std::ofstream(itsDir.File("reason")) << theReason;
    ::_exit(theCode);
  }

  // A private mount namespace, as root or, where the system lets users
  // have them, inside a user namespace of its own.
  void MountSmallFileSystem(const std::string& theFolder) {
    if (::geteuid() == 0) {
      if (::unshare(CLONE_NEWNS) != 0) End(kSkipped, "no mount namespace: " + Errno());
    } else {
      uid_t uid = ::geteuid();
      gid_t gid = ::getegid();
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
        End(kSkipped, "not root, and no user namespace: " + Errno());
      }
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      End(kSkipped, "mounts cannot be made private: " + Errno());
    }
    if (::mount("tmpfs", theFolder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) {
      End(kSkipped, "no tmpfs mount: " + Errno());
    }
  }

  // Leaves the log theLimit bytes in all: the file system's free pages go
  // to a filler file, or the size limit is set.
  void TakeTheRoom(const std::string& theFolder, std::size_t theLimit) {
    if (itsCase.fault == Fault::kFileSizeLimit) {
      struct rlimit limit {};
      if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) End(1, "getrlimit: " + Errno());
      itsSavedLimit = limit;
      limit.rlim_cur = theLimit;
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) End(1, "setrlimit: " + Errno());
      return;
    }
    const std::string filler = theFolder + "/filler";
    int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) End(1, "filler: " + Errno());
    const std::string page(kPage, 'f');
    while (::write(descriptor, page.data(), page.size()) > 0) {
    }
    if (errno != ENOSPC) End(1, "filling: " + Errno());
    ::close(descriptor);
  }

  void GiveTheRoomBack(const std::string& theFolder) {
    if (itsCase.fault == Fault::kFileSizeLimit) {
      if (::setrlimit(RLIMIT_FSIZE, &itsSavedLimit) != 0) End(1, "setrlimit: " + Errno());
    } else if (::unlink((theFolder + "/filler").c_str()) != 0) {
      End(1, "unlink: " + Errno());
    }
  }

  const testfiles::ScratchDirectory& itsDir;
  FullDiskCase itsCase;
  struct rlimit itsSavedLimit {};
};

class LoggerFullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(LoggerFullDiskTest, LinesThatDoNotFitAreLostAndLaterLinesAreWrittenWhole) {
  testfiles::ScratchDirectory dir;
  pid_t child = ::fork();
  ASSERT_NE(child, -1) << std::strerror(errno);
  if (child == 0) Child(dir, GetParam()).Run();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended through signal " << WTERMSIG(status);
  std::string reason = testfiles::ReadBytes(dir.File("reason"));
  if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << reason;
  ASSERT_EQ(WEXITSTATUS(status), 0) << reason;

  std::size_t sizeBeforePadding = std::stoul(testfiles::ReadBytes(dir.File("size-before-padding")));
  std::string stored = testfiles::ReadBytes(dir.File("stored.log"));
  std::string expected = Expected(sizeBeforePadding, GetParam());
  EXPECT_TRUE(Matches(stored, expected))
      << "stored:\n"
      << AfterPadding(stored) << "\nexpected (" << kStampMark << ": any byte of a time stamp):\n"
      << AfterPadding(expected);
}

std::string CaseName(const ::testing::TestParamInfo<FullDiskCase>& theInfo) {
  return FaultName(theInfo.param.fault) + "_Room" + std::to_string(theInfo.param.room) +
         (theInfo.param.movedAway ? "_MovedAway" : "");
}

// No room at all; room for part of a time stamp; room for two lines of 50
// bytes and part of the third. Moved away, the cut part of a line stays.
INSTANTIATE_TEST_SUITE_P(Faults, LoggerFullDiskTest,
                         ::testing::Values(FullDiskCase{Fault::kFullFileSystem, 0},
                                           FullDiskCase{Fault::kFullFileSystem, 10},
                                           FullDiskCase{Fault::kFullFileSystem, 120},
                                           FullDiskCase{Fault::kFileSizeLimit, 0},
                                           FullDiskCase{Fault::kFileSizeLimit, 10},
                                           FullDiskCase{Fault::kFileSizeLimit, 120},
                                           FullDiskCase{Fault::kFullFileSystem, 10, true},
                                           FullDiskCase{Fault::kFileSizeLimit, 120, true}),
                         CaseName);

}  // namespace
