// The texts launchsvc prints and logs, as the tests on every rig expect them:
// the usage text, the console texts and the log vocabulary. Each is written
// here once; a rig adds only its line end ("\n" on the host, "\r\n" under
// Wine) where a text ends a line.
#ifndef LAUNCHSVC_TESTS_EXPECTED_EXPECTEDTEXTS_H
#define LAUNCHSVC_TESTS_EXPECTED_EXPECTEDTEXTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace expected {

// The service launchsvc installs and runs.
inline const std::string kServiceName = "TalvikViewerLaunchServiceJ";
inline const std::string kDisplayName = "Talvik Viewer Launch Service";

// Console texts, each one line without its end.
inline const std::string kStartedLine =
    "ORBENT started. Type Ctrl-C to exit, Ctrl-Break to display process info.";
inline const std::string kShutdownInitiatedLine =
    "ORBENT Shutdown initiated. Please wait for all processes to terminate.";
inline const std::string kShutdownCompleteLine = "ORBENT Shutdown complete.";
inline const std::string kJvmNotCreatedLine = "Failed to create JVM.";
inline const std::string kNoMainClassLine =
    "JvmServices::invokeMain: Can't find class com/talvik/service/ServiceShell";

// What a Ctrl-C the Java application cannot answer prints after the
// shutdown line, before the press goes on to end the process.
inline const std::string kNoCleanupPassedOnLine =
    "ORBENT The Java application has no cleanup() method. Ctrl-C is passed on to end the process.";
inline const std::string kCleanupFailedPassedOnLine =
    "ORBENT The Java application's cleanup() failed. Ctrl-C is passed on to end the process.";
inline const std::string kUnreachablePassedOnLine =
    "ORBENT The Java application cannot be reached. Ctrl-C is passed on to end the process.";

// The console banner: the started line and an empty one.
inline std::string StartedText(const std::string& theLineEnd) {
  return kStartedLine + theLineEnd + theLineEnd;
}
inline std::string ShutdownInitiatedText(const std::string& theLineEnd) {
  return kShutdownInitiatedLine + theLineEnd;
}
inline std::string ShutdownCompleteText(const std::string& theLineEnd) {
  return kShutdownCompleteLine + theLineEnd;
}

// Log vocabulary: how a log line names a service, and the lines of a run.
inline std::string ShownService(const std::string& theDisplayName,
                                const std::string& theServiceName) {
  return "Service \"" + theDisplayName + "\" (" + theServiceName + ")";
}
inline const std::string kShownService = ShownService(kDisplayName, kServiceName);
inline const std::string kStartingLine = "Starting " + kShownService + "...";
inline const std::string kStartedLogLine = kShownService + " is started.";
inline const std::string kStoppingLine = "Stopping " + kShownService + "...";
inline const std::string kStoppedLogLine = kShownService + " is stopped.";

// The ERROR lines of a JVM that cannot be created: why, naming the JVM
// library's full path, then the line every such failure ends with. Which
// kind of library the platform has ("a Windows DLL", "an ELF shared
// library") completes the line of a file that is none.
inline const std::string kJvmStartFailedLine =
    "Failed to start Java service. JvmServices.startJvm() failed.";
inline std::string JvmLibraryMissingLine(const std::string& theLibrary) {
  return "The JVM library " + theLibrary +
         " does not exist: the installation's private Java runtime is missing or incomplete.";
}
inline std::string JvmLibraryNotALibraryLine(const std::string& theLibrary,
                                             const std::string& theKind) {
  return "The JVM library " + theLibrary + " is not " + theKind + ".";
}
inline std::string JvmLibrary32BitLine(const std::string& theLibrary) {
  return "The JVM library " + theLibrary + " is a 32-bit library: a 64-bit Java runtime is needed.";
}
inline std::string JvmLibraryDependencyMissingLine(const std::string& theLibrary) {
  return "The JVM library " + theLibrary +
         " cannot be loaded: a library it depends on is missing (error 126). Its Java runtime is "
         "incomplete.";
}
// theMachine as the header has it, four hex digits; theProcessor the one the
// platform's libraries are built for ("x64", "x86-64").
inline std::string JvmLibraryOtherProcessorLine(const std::string& theLibrary,
                                                const std::string& theMachine,
                                                const std::string& theProcessor) {
  return "The JVM library " + theLibrary + " is built for another processor (machine 0x" +
         theMachine + "): a 64-bit Java runtime for " + theProcessor + " is needed.";
}
inline std::string JvmLibraryCutShortLine(const std::string& theLibrary, std::uint64_t theNeeded,
                                          std::uint64_t theSize) {
  return "The JVM library " + theLibrary + " is cut short: its headers say it holds " +
         std::to_string(theNeeded) + " bytes, the file holds " + std::to_string(theSize) +
         ". Its Java runtime is incomplete.";
}
inline std::string JvmLibraryExecutableLine(const std::string& theLibrary,
                                            const std::string& theKind) {
  return "The JVM library " + theLibrary + " is an executable, not " + theKind + ".";
}
// A load that failed for another reason: theText the system's own, then its code.
inline std::string JvmLibraryLoadFailedLine(const std::string& theLibrary,
                                            const std::string& theText, int theCode) {
  return "The JVM library " + theLibrary + " cannot be loaded: " + theText + " (" +
         std::to_string(theCode) + ")";
}
inline std::string JvmLibraryWithoutCreateLine(const std::string& theLibrary) {
  return "The JVM library " + theLibrary +
         " has no JNI_CreateJavaVM function: it is not the JVM of a Java runtime.";
}
inline std::string JvmCreateFailedLine(const std::string& theLibrary, int theJniError) {
  return "JNI_CreateJavaVM of the JVM library " + theLibrary + " failed with JNI error " +
         std::to_string(theJniError) + ".";
}
// INFO, once the JVM exists.
inline std::string JvmCreatedLine(const std::string& theLibrary) {
  return "Java virtual machine created from " + theLibrary + ".";
}

// What -i and -r log of the registration.
inline const std::string kCreatedLine = kShownService + " is successfully created.";
inline const std::string kExistsLine = kShownService + " already exists.";
inline const std::string kUpdatedLine = kShownService + " is successfully updated.";
inline const std::string kNotStartedLine = kShownService + " is not started.";
inline const std::string kRemovedLine = kShownService + " is removed.";
inline const std::string kStopRequestedLine = "Stopping service " + kServiceName + "...";

// What -i sets beyond the registration.
inline const std::string kServiceDescription =
    "Runs the Talvik Viewer's launch service, a Java application.";
inline constexpr unsigned kPreShutdownTimeoutMs = 120000;  // class wait + stop deadline + 10 s
inline const std::string kEventSourceKey =
    "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\" + kServiceName;

// The WARN line of a setting the manager refused: theWhat is the setting
// ("set the description of service "), theCall the function
// ("ChangeServiceConfig2"), theSystemText the error's text and code.
inline std::string SettingWarning(const std::string& theWhat, const std::string& theCall,
                                  const std::string& theSystemText) {
  return "Failed to " + theWhat + kServiceName + ". " + theCall + "() failed: " + theSystemText;
}
inline const std::string kDescriptionSetting = "set the description of service ";
inline const std::string kPreShutdownSetting = "set the pre-shutdown time-out of service ";
inline const std::string kFailureActionsSetting = "set the failure actions of service ";
inline const std::string kFailureActionsFlagSetting =
    "apply the failure actions to reported failures of service ";
inline const std::string kEventSourceRegistration = "register the event source ";
inline const std::string kEventSourceRemoval = "remove the event source ";

// Windows's texts of the system errors the tests meet, with their code as
// launchsvc's lines end in them (Wine has texts of its own).
inline std::string WindowsSystemText(unsigned theCode) {
  switch (theCode) {
    case 5: return "Access is denied. (5)";
    case 87: return "The parameter is incorrect. (87)";
    case 1060: return "The specified service does not exist as an installed service. (1060)";
    case 1063: return "The service process could not connect to the service controller. (1063)";
    default: return "(no text for " + std::to_string(theCode) + ")";
  }
}

// The service thread's closing DEBUG line, after SERVICE_STOPPED.
inline const std::string kExitingRunServiceLine = "Exiting OrbentService::RunService()...";

// The DEBUG line of a control that stops the service, by its name
// ("SERVICE_CONTROL_STOP", "SERVICE_CONTROL_SHUTDOWN", ...).
inline std::string StopControlLine(const std::string& theControlName) {
  return "Control code is " + theControlName +
         ". Trying to set the sevice status to SERVICE_STOP_PENDING...";
}
// The INFO line of a stop the system's shutdown asked for.
inline std::string ShutdownLine(const std::string& theControlName) {
  return "The system is shutting down (" + theControlName + "): the service stops.";
}
inline std::string ControlCodeLine(unsigned theCode) {
  return "  theControlCode = " + std::to_string(theCode);
}

// What the process information request (user control 128) logs when the
// application gives no text.
inline const std::string kProcInfoNullLine = "The Java application's proc_info() returned null.";
inline const std::string kProcInfoEmptyLine =
    "The Java application's proc_info() returned an empty text.";
inline std::string ProcInfoFailedLine(const std::string& theException) {
  return "Failed to get the process information. proc_info() of the Java application ended "
         "with an exception: " +
         theException;
}

// ERROR lines of a run that fails: the cause, then the closing line with
// the service-specific exit code.
inline const std::string kMainClass = "com/talvik/service/ServiceShell";
// theCause: what the JVM adds after the NoClassDefFoundError (its cause).
inline std::string NoMainClassLogLine(const std::string& theCause) {
  return "Failed to start Java service. Can't find class " + kMainClass +
         ": java.lang.NoClassDefFoundError: " + kMainClass + theCause;
}
inline const std::string kStaticInitializerFailedLogLine =
    "Failed to start Java service. Can't initialize class " + kMainClass +
    ": java.lang.ExceptionInInitializerError, caused by java.lang.IllegalStateException: "
    "thrown by the scenario's static initializer";
inline const std::string kNoMainMethodLogLine =
    "Failed to start Java service. Class " + kMainClass + " has no static main(String[]) method.";
inline const std::string kMainThrewLogLine =
    "Failed to run Java service. main() of class " + kMainClass +
    " ended with an uncaught exception: java.lang.IllegalStateException: thrown by the "
    "scenario's main";
inline const std::string kStopDeadlineLogLine =
    "Failed to stop Java service. The Java application has not ended 90000 ms after cleanup() "
    "was called.";
inline std::string StoppedWithCodeLine(const std::string& theSummary, unsigned theCode) {
  return kShownService + " " + theSummary + " and is stopped with service-specific exit code " +
         std::to_string(theCode) + ".";
}
// The closing line of a run that ended so after a stop was asked for: it
// reports exit code 0.
inline std::string StoppedAsAskedLine(const std::string& theSummary) {
  return kShownService + " " + theSummary +
         " and is stopped with exit code 0, since its stop was asked for.";
}
// theSystemText: the system's text for 1063 and " (1063)".
inline std::string DispatcherFailedLine(const std::string& theSystemText) {
  return "Failed to run service. StartServiceCtrlDispatcher() failed: " + theSystemText;
}

// The usage text's lines, the invocation name on the second.
inline std::vector<std::string> UsageLines(const std::string& theInvocationName) {
  return {"Usage:",
          theInvocationName + " <options>",
          "Options:",
          "    -h                    Usage help",
          "    -i                    Install service. Options -a, -p, -t can be used.",
          "    -r                    Remove service.",
          "    -a <Logon Account>    The logon account name used to run service.",
          "    -p <Logon Password>   The password for the logon account.",
          "    -t <Start Type>       The startup type of service. It can be automatic, manual, "
          "and disabled.",
          "    -d, -debug            Debug the service from command line.",
          "Note: If you run the program without any parameter, it will not do anything. ",
          "      Running the program without parameters should be done by Windows Service "
          "Control Manager."};
}
inline std::string UsageText(const std::string& theInvocationName, const std::string& theLineEnd) {
  std::string text;
  for (const std::string& line : UsageLines(theInvocationName)) text += line + theLineEnd;
  return text;
}

}  // namespace expected

#endif  // LAUNCHSVC_TESTS_EXPECTED_EXPECTEDTEXTS_H
