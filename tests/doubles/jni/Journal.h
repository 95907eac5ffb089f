// Where the JNI double tells what happens: every call it answers as a
// line, misuse a real JVM lives with (its JNI checks would warn) as a
// warning, and a call a real JVM would not survive as a fault, after which
// the double aborts, so the run fails where it went wrong. Each build of the
// double installs the journal its tests read: the jvm.dll a record file,
// in-process users one they inspect.
#ifndef JNIDOUBLE_JOURNAL_H
#define JNIDOUBLE_JOURNAL_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace jnidouble {

class Journal {
 public:
  virtual ~Journal() = default;
  virtual void Line(const std::string& theLine) = 0;
  virtual void Warning(const std::string& theMessage) = 0;
  // Called before the double aborts.
  virtual void Fault(const std::string& theMessage) = 0;
};

// The journal from now on; null: faults go to standard error alone, the
// rest nowhere. It must outlive every call into the double.
void InstallJournal(Journal* theJournal);

// A line of what happened.
void Note(const std::string& theLine);

// Misuse a real JVM lives with.
void Warn(const std::string& theMessage);

// Writes "jvm double: <message>" to standard error, hands the message to
// the journal, and aborts.
[[noreturn]] void Fault(const std::string& theMessage);

// A journal kept in memory, for tests in the process of the double: how
// often each line came (not in which order, so a long run stays small),
// and the warnings.
class RecordingJournal : public Journal {
 public:
  void Line(const std::string& theLine) override;
  void Warning(const std::string& theMessage) override;
  void Fault(const std::string& theMessage) override;

  std::vector<std::string> Warnings();
  // Lines since the last Clear that are theLine, or start with thePrefix.
  long Count(const std::string& theLine);
  long CountStartingWith(const std::string& thePrefix);
  void Clear();

 private:
  std::mutex itsMutex;
  std::map<std::string, long> itsLines;
  std::vector<std::string> itsWarnings;
};

}  // namespace jnidouble

#endif
