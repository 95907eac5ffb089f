/*
 * Turns the text Wine's services write to a debug log into a list of event reports. Constructing
 * the object notes the file's present size, and each later read starts from there, so it must be
 * made before the service runs whose entries are wanted. Events() reads that text line by line and
 * keeps its state per process, because a string or deregistration line names no report and is
 * matched to the last one its process made.
 */
#include "WineEventLog.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>

namespace servicewin {
namespace {

namespace fs = std::filesystem;

// The Unix path of the prefix, as Wine's drive Z: shows it.
fs::path DebugLogFile() {
  const char* prefix = std::getenv("WINEPREFIX");
  // The empty path makes Exists() false and the start offset 0.
  if (prefix == nullptr) return {};
  std::string path = std::string("Z:") + prefix + "/services-debug.log";
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return fs::path(path);
}

bool StartsWith(const std::string& theText, const std::string& thePrefix) {
  return theText.compare(0, thePrefix.size(), thePrefix) == 0;
}

// "(h,0x0001,0x0000,0x00000007,...)": the comma-separated numbers.
std::vector<std::string> Arguments(const std::string& theText) {
  std::vector<std::string> arguments;
  std::size_t open = theText.find('(');
  std::size_t close = theText.find(')', open);
  if (open == std::string::npos || close == std::string::npos) return arguments;
  std::istringstream in(theText.substr(open + 1, close - open - 1));
  for (std::string argument; std::getline(in, argument, ',');) arguments.push_back(argument);
  return arguments;
}

unsigned Number(const std::string& theText) {
  // Base 16 accepts the 0x in front, so "0x00000007" gives 7; text without digits gives 0.
  return static_cast<unsigned>(std::strtoul(theText.c_str(), nullptr, 16));
}

}  // namespace

std::string FromDebugString(const std::string& theText) {
  std::string out;
  for (std::size_t i = 0; i < theText.size(); ++i) {
    // A lone backslash at the very end is kept as it is.
    if (theText[i] != '\\' || i + 1 == theText.size()) {
      out += theText[i];
      continue;
    }
    char escaped = theText[++i];
    switch (escaped) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Four hex digits of a UTF-16 unit; the tests' texts are ASCII.
        unsigned unit =
            static_cast<unsigned>(std::strtoul(theText.substr(i + 1, 4).c_str(), nullptr, 16));
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
        // Leaves i on the last digit, and the loop's own step moves past it.
        i += 4;
        break;
      }
      // An escaped quote or backslash stands for itself.
      default: out += escaped; break;
    }
  }
  return out;
}

WineEventLog::WineEventLog() : itsFile(DebugLogFile()) {
  std::error_code absent;
  std::uintmax_t size = fs::file_size(itsFile, absent);
  // With no file yet, everything written to it later counts.
  itsStart = absent ? 0 : size;
}

bool WineEventLog::Exists() const {
  std::error_code absent;
  return !itsFile.empty() && fs::exists(itsFile, absent);
}

std::string WineEventLog::Text() const {
  std::ifstream in(itsFile, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(itsStart));
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<WineEvent> WineEventLog::Events() const {
  std::vector<WineEvent> events;
  std::map<std::string, std::string> sources;      // by process
  // Indices, since push_back may move the events.
  std::map<std::string, std::size_t> lastReports;  // by process: index in events
  std::istringstream in(Text());
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // The text before the first colon keys both maps.
    const std::string process = line.substr(0, colon);
    const std::string rest = line.substr(colon + 1);
    if (StartsWith(rest, "fixme:advapi:RegisterEventSourceA ")) {
      // ((null),"name"): stub
      std::size_t open = rest.find(",\"");
      // Searched from the end, so a quote and parenthesis inside the name don't cut it short.
      std::size_t close = rest.rfind("\")");
      if (open != std::string::npos && close != std::string::npos && close > open) {
        sources[process] = FromDebugString(rest.substr(open + 2, close - open - 2));
      }
    } else if (StartsWith(rest, "fixme:advapi:ReportEventA ")) {
      std::vector<std::string> arguments = Arguments(rest);
      // The handle comes first, so type, category and ID are at 1 to 3.
      if (arguments.size() < 4) continue;
      WineEvent event;
      event.process = process;
      event.source = sources[process];
      event.type = Number(arguments[1]);
      event.category = Number(arguments[2]);
      event.id = Number(arguments[3]);
      lastReports[process] = events.size();
      events.push_back(event);
    } else if (rest.find(":eventlog:ReportEventW L\"") != std::string::npos) {
      auto last = lastReports.find(process);
      // A string with no report before it from its process is dropped.
      if (last == lastReports.end()) continue;
      std::size_t open = rest.find("L\"") + 2;
      std::size_t close = rest.rfind('"');
      // With only the opening quote, rfind finds that one, which lies before open.
      if (close == std::string::npos || close < open) continue;
      events[last->second].strings.push_back(FromDebugString(rest.substr(open, close - open)));
    } else if (StartsWith(rest, "fixme:advapi:DeregisterEventSource ")) {
      auto last = lastReports.find(process);
      // Marks the latest report alone; earlier ones of the process stay unchanged.
      if (last != lastReports.end()) events[last->second].deregisteredAfter = true;
    }
  }
  return events;
}

}  // namespace servicewin
