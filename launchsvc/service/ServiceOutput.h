// What a service prints is kept beside its log. A service process has no
// console: without this, whatever the Java application writes to
// System.out and System.err, and every message of the JVM itself (an
// uncaught exception on another thread, "Failed to create JVM.", the JNI
// checks' reports, a fatal error's summary), would go nowhere.
#ifndef LAUNCHSVC_SERVICE_SERVICEOUTPUT_H
#define LAUNCHSVC_SERVICE_SERVICEOUTPUT_H

class OrbentService;

// Points the process's standard output and standard error, both the Win32
// standard handles and the C runtime's descriptors 1 and 2, at the output
// file in the log's folder (OutputLogPath), after writing to it one line
// that names the time, the process ID and the service. The file is opened
// for appending, shared as the log is and created when missing; what it
// holds stays. Called once per service start, before the JVM library is
// loaded, so that the JVM and its C runtime take these as their standard
// handles. A file that cannot be opened changes nothing but a DEBUG line.
//
// The binding lasts as long as the process: output may come until its very
// end, so the file is never closed. AllocConsole, later in the start, gives
// the process new standard handles for its console but leaves the file to
// everything bound to it before (the JVM's streams, the descriptors).
void KeepServiceOutput(const OrbentService& theRecord);

#endif
