// How the double reacts to a call that a real JVM would not survive or that
// the double cannot answer: one line on standard error and in the record,
// then abort(), so the run fails where it went wrong. Milder misuse, which a
// real JVM tolerates but its JNI checks would warn about, only leaves a
// "warning" line in the record.
#ifndef JVMDOUBLE_FAULTS_H
#define JVMDOUBLE_FAULTS_H

#include <string>

namespace jvmdouble {

// Writes "jvm double: <message>" to standard error and "fault <message>" to
// the record, then aborts.
[[noreturn]] void Fault(const std::string& theMessage);

// Writes "warning <message>" to the record.
void Warn(const std::string& theMessage);

}  // namespace jvmdouble

#endif
