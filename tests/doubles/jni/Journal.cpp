/*
 * Passes lines, warnings and faults from the whole double to one process-wide journal, and keeps
 * them in memory for RecordingJournal. The pointer is atomic, so calls on different threads may
 * report while it is read; without a journal, lines and warnings are dropped.
 */
#include "Journal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace jnidouble {
namespace {

std::atomic<Journal*> theJournal{nullptr};

}  // namespace

void InstallJournal(Journal* theJournalNow) { theJournal = theJournalNow; }

void Note(const std::string& theLine) {
  if (Journal* journal = theJournal.load()) journal->Line(theLine);
}

void Warn(const std::string& theMessage) {
  if (Journal* journal = theJournal.load()) journal->Warning(theMessage);
}

// Standard error is written before the journal is told, so the message is out even if the
// journal's own handling fails.
void Fault(const std::string& theMessage) {
  std::fflush(stdout);
  std::fprintf(stderr, "jvm double: %s\n", theMessage.c_str());
  std::fflush(stderr);
  if (Journal* journal = theJournal.load()) journal->Fault(theMessage);
  std::abort();
}

void RecordingJournal::Line(const std::string& theLine) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++itsLines[theLine];
}

void RecordingJournal::Warning(const std::string& theMessage) {
  std::lock_guard<std::mutex> lock(itsMutex);
  itsWarnings.push_back(theMessage);
}

// Nothing to record: the process aborts next, so no test could read it.
void RecordingJournal::Fault(const std::string&) {}

std::vector<std::string> RecordingJournal::Warnings() {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsWarnings;
}

long RecordingJournal::Count(const std::string& theLine) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto found = itsLines.find(theLine);
  return found == itsLines.end() ? 0 : found->second;
}

// The map is sorted, so lines sharing a prefix are neighbours, starting at lower_bound. With
// "GetEnv a" seen twice and "GetEnv b" three times, the prefix "GetEnv" gives 5.
long RecordingJournal::CountStartingWith(const std::string& thePrefix) {
  std::lock_guard<std::mutex> lock(itsMutex);
  long count = 0;
  for (auto line = itsLines.lower_bound(thePrefix);
       line != itsLines.end() && line->first.compare(0, thePrefix.size(), thePrefix) == 0; ++line) {
    count += line->second;
  }
  return count;
}

void RecordingJournal::Clear() {
  std::lock_guard<std::mutex> lock(itsMutex);
  itsLines.clear();
  itsWarnings.clear();
}

}  // namespace jnidouble
