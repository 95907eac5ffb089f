#include "service/InstallationLayout.h"

#include <vector>

namespace {

constexpr std::string_view kPropertiesRelative =
    "..\\..\\config\\TalvikViewerLaunchService.properties";
constexpr std::string_view kJarsRelative = "..\\..\\jars";
constexpr std::string_view kOrbentRelative = "ORBENT";
constexpr std::string_view kLogRelative = "ORBENT\\log";
constexpr std::string_view kLogFileName = "TalvikViewerLaunchServiceShell.log";
constexpr std::string_view kOutputLogFileName = "TalvikViewerLaunchServiceShell.out.log";

// Drops each "name/.." pair; a leading separator and leading ".." stay.
std::string FoldParentSteps(const std::string& path, char separator) {
  std::vector<std::string> steps;
  std::string step;
  auto flush = [&]() {
    // With base C:\app\bin\win\x.exe and ..\..\jars, the first ".." removes x.exe and the second
    // win, leaving C:\app\bin\jars. An empty last step stands for a leading or doubled separator
    // and is not removed.
    if (step == ".." && !steps.empty() && steps.back() != ".." && !steps.back().empty()) {
      steps.pop_back();
    } else if (step != "." || steps.empty()) {
      steps.push_back(step);
    }
    step.clear();
  };
  for (char c : path) {
    if (c == separator) {
      flush();
    } else {
      step += c;
    }
  }
  // The last step has no separator after it, so the loop leaves it pending.
  flush();
  std::string folded;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i != 0) folded += separator;
    folded += steps[i];
  }
  // \a\.. leaves just the empty first step, which joins to nothing; the root separator is put
  // back.
  if (folded.empty() && !path.empty() && path.front() == separator)
    folded = std::string(1, separator);
  return folded;
}

}  // namespace

std::string JoinPath(std::string_view theBase, std::string_view theRelative,
                     const platform::PathStyle& theStyle) {
  std::string joined(theBase);
  if (!joined.empty() && joined.back() != theStyle.separator) joined += theStyle.separator;
  for (char c : theRelative) joined += c == '\\' ? theStyle.separator : c;
  if (theStyle.resolveParentSteps) joined = FoldParentSteps(joined, theStyle.separator);
  return joined;
}

InstallationPaths DeriveInstallationPaths(std::string_view theExecutablePath,
                                          const platform::PathStyle& theStyle) {
  InstallationPaths paths;
  paths.propertyFile = JoinPath(theExecutablePath, kPropertiesRelative, theStyle);
  // The separator is added after folding, so the jar names below can be appended directly.
  paths.jarDirectory = JoinPath(theExecutablePath, kJarsRelative, theStyle) + theStyle.separator;
  paths.classPath = paths.jarDirectory + "vorda-common.jar" + theStyle.classPathSeparator +
                    paths.jarDirectory + "log4j-1.2.17.jar";
  paths.jvmLibraryDirectory = JoinPath(theExecutablePath, theStyle.jvmLibraryRelative, theStyle);
  return paths;
}

LogPaths DeriveLogPaths(std::string_view theLogRoot, const platform::PathStyle& theStyle) {
  LogPaths paths;
  paths.orbentFolder = JoinPath(theLogRoot, kOrbentRelative, theStyle);
  paths.logFolder = JoinPath(theLogRoot, kLogRelative, theStyle);
  paths.logFile = paths.logFolder + theStyle.separator + std::string(kLogFileName);
  return paths;
}

std::string OutputLogPath(std::string_view theLogFile, const platform::PathStyle& theStyle) {
  std::string_view::size_type separator = theLogFile.rfind(theStyle.separator);
  if (separator == std::string_view::npos) return {};
  return std::string(theLogFile.substr(0, separator + 1)) + std::string(kOutputLogFileName);
}
