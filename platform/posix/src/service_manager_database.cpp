// The service database: registrations by name, and the registry keys kept
// with them, in memory or in a file that separate processes share (read and
// written whole under an exclusive lock, one text line per service, key and
// value).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "service_manager.h"

namespace standin::scm {
namespace {

using Services = std::map<std::string, ServiceRegistration>;

// Parse compares the first line with this exact text and treats a file that differs as empty, so a
// change here makes existing files count as empty.
constexpr const char* kHeader = "standin service database 2";

// The mutex guards the other fields between threads. While file is unset the two maps hold the
// data; once it is set they stay empty and the file is read anew for each piece of work.
struct Database {
  std::mutex mutex;
  Services memory;
  RegistryKeys memoryKeys;
  std::optional<std::string> file;
};

Database& TheDatabase() {
  // Never deleted, so threads still running while the process exits do not meet a destroyed mutex
  // or map.
  static Database* database = new Database;
  return *database;
}

// --- the file's text: one field per tab-separated column, "-" for none and
// "=" before a value whose tabs, line ends, control bytes and '%' are %XX.

std::string Encode(const std::optional<std::string>& value) {
  // The leading sign keeps absent and empty apart: no value gives "-", an empty one "=", and the
  // text "-" gives "=-".
  if (!value) return "-";
  std::string out = "=";
  for (char c : *value) {
    auto byte = static_cast<unsigned char>(c);
    // Escaping tabs and line ends lets Split cut on them without looking inside values, and '%' is
    // escaped because Decode reads it as an escape. A value of a, tab, b, % becomes "=a%09b%25".
    // Bytes from 0x80 up pass unchanged.
    if (byte < 0x20 || byte == 0x7F || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

// An empty result means either "-" or a malformed field, and ok tells which. It is only ever
// cleared, so one flag can serve a whole line of fields.
std::optional<std::string> Decode(const std::string& field, bool& ok) {
  if (field == "-") return std::nullopt;
  if (field.empty() || field[0] != '=') {
    ok = false;
    return std::nullopt;
  }
  std::string out;
  for (std::size_t i = 1; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // Both hex digits must lie inside the field: "=%4" has size 3 and the '%' at 1, so 1 + 2 >= 3
    // rejects it.
    if (i + 2 >= field.size() || !std::isxdigit(static_cast<unsigned char>(field[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
      ok = false;
      return std::nullopt;
    }
    out += static_cast<char>(std::strtoul(field.substr(i + 1, 2).c_str(), nullptr, 16));
    // Skips the two digits; the loop's own step then passes the '%'.
    i += 2;
  }
  return out;
}

// Gives one part more than there are separators, so the result is never empty and empty columns
// keep their place: "a,,b" gives "a", "" and "b".
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(line.substr(start, at - start));
  }
  parts.push_back(line.substr(start));
  return parts;
}

// Carries the "=" of a present value so that numbers go through Decode like the text columns.
std::string Number(DWORD value) { return "=" + std::to_string(value); }

DWORD NumberOf(const std::string& text) {
  return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
}

// Failure actions as "TYPE:DELAY,TYPE:DELAY".
std::string ActionsText(const std::vector<FailureAction>& actions) {
  std::string text;
  for (const FailureAction& action : actions) {
    // The comma goes before each item but the first: {1, 60000} and {0, 0} give "1:60000,0:0".
    text += (text.empty() ? "" : ",") + std::to_string(action.type) + ":" +
            std::to_string(action.delayMs);
  }
  return text;
}

std::vector<FailureAction> ActionsOf(const std::string& text) {
  std::vector<FailureAction> actions;
  // Split returns one empty part for empty text, which would otherwise become an action of type 0
  // with delay 0.
  if (text.empty()) return actions;
  for (const std::string& item : Split(text, ',')) {
    std::size_t colon = item.find(':');
    // Without a colon, substr takes the whole item as the type, and the delay is 0.
    actions.push_back({NumberOf(item.substr(0, colon)),
                       colon == std::string::npos ? 0 : NumberOf(item.substr(colon + 1))});
  }
  return actions;
}

// EncodeLine and DecodeLine share this count and the column order. A new field needs the same
// index in both, and a place in DecodeLine's list of required columns unless it may be absent.
constexpr std::size_t kServiceFields = 16;

std::string EncodeLine(const ServiceRegistration& r) {
  const std::string fields[kServiceFields] = {Encode(r.name),
                                              Encode(r.displayName),
                                              Number(r.serviceType),
                                              Number(r.startType),
                                              Number(r.errorControl),
                                              Encode(r.imagePath),
                                              Encode(r.loadOrderGroup),
                                              Encode(r.dependencies),
                                              Encode(r.account),
                                              Number(r.passwordSet ? 1 : 0),
                                              Number(r.currentState),
                                              Encode(r.description),
                                              Number(r.preShutdownTimeoutMs),
                                              Number(r.failureResetPeriodSeconds),
                                              Encode(ActionsText(r.failureActions)),
                                              Number(r.failureActionsOnNonCrashFailures ? 1 : 0)};
  std::string line;
  // An encoded field has at least its "-" or "=", so an empty line reliably marks the first
  // column.
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
  return line;
}

bool DecodeLine(const std::string& line, ServiceRegistration& r) {
  std::vector<std::string> fields = Split(line, '\t');
  if (fields.size() != kServiceFields) return false;
  bool ok = true;
  std::optional<std::string> values[kServiceFields];
  for (std::size_t i = 0; i < fields.size(); ++i) values[i] = Decode(fields[i], ok);
  if (!ok) return false;
  // Columns 6 and 11, the load order group and the description, are left out because they may be
  // absent; the others are dereferenced below and must hold a value.
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15}) {
    if (!values[i]) return false;
  }
  auto number = [](const std::string& text) { return NumberOf(text); };
  r.name = *values[0];
  r.displayName = *values[1];
  r.serviceType = number(*values[2]);
  r.startType = number(*values[3]);
  r.errorControl = number(*values[4]);
  r.imagePath = *values[5];
  r.loadOrderGroup = values[6];
  r.dependencies = *values[7];
  r.account = *values[8];
  r.passwordSet = number(*values[9]) != 0;
  r.currentState = number(*values[10]);
  r.description = values[11];
  r.preShutdownTimeoutMs = number(*values[12]);
  r.failureResetPeriodSeconds = number(*values[13]);
  r.failureActions = ActionsOf(*values[14]);
  r.failureActionsOnNonCrashFailures = number(*values[15]) != 0;
  return true;
}

// A key's line: "key", its path; each value's: "value", the key's path,
// the value's name, type and bytes.
void EncodeKey(const RegistryKeyValues& key, std::string& text) {
  // Written even for a key without values, which would otherwise be lost on the next read.
  text += "key\t" + Encode(key.path) + "\n";
  for (const auto& value : key.values) {
    text += "value\t" + Encode(key.path) + "\t" + Encode(value.first) + "\t" +
            Number(value.second.type) + "\t" + Encode(value.second.data) + "\n";
  }
}

// The first column is compared as it stands, not decoded. A service line starts with "=", so it
// cannot match "key" or "value" and is left to DecodeLine.
bool DecodeKeyLine(const std::string& line, RegistryKeys& keys) {
  std::vector<std::string> fields = Split(line, '\t');
  bool ok = true;
  std::vector<std::optional<std::string>> values;
  for (std::size_t i = 1; i < fields.size(); ++i) values.push_back(Decode(fields[i], ok));
  if (!ok) return false;
  for (const auto& value : values) {
    if (!value) return false;
  }
  if (fields[0] == "key" && values.size() == 1) {
    keys[NameKey(*values[0])].path = *values[0];
    return true;
  }
  if (fields[0] == "value" && values.size() == 4) {
    // Creates the key if its own line has not been read, so the order of the lines does not
    // matter.
    RegistryKeyValues& key = keys[NameKey(*values[0])];
    key.path = *values[0];
    key.values[*values[1]] = RegistryValue{NumberOf(*values[2]), *values[3]};
    return true;
  }
  return false;
}

struct Contents {
  Services services;
  RegistryKeys keys;
};

Contents Parse(const std::string& text) {
  Contents contents;
  std::vector<std::string> lines = Split(text, '\n');
  if (lines.empty() || lines[0] != kHeader) return contents;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Lines that neither decoder accepts are skipped, among them the empty part after the last
    // line end.
    if (DecodeKeyLine(lines[i], contents.keys)) continue;
    ServiceRegistration registration;
    if (DecodeLine(lines[i], registration)) {
      // Of two lines whose names differ only in case, the later one wins.
      contents.services[NameKey(registration.name)] = registration;
    }
  }
  return contents;
}

std::string Format(const Contents& contents) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& entry : contents.services) text += EncodeLine(entry.second) + "\n";
  for (const auto& entry : contents.keys) EncodeKey(entry.second, text);
  return text;
}

bool MakeParentFolders(const std::string& file) {
  // Starts at 1 to pass over a leading slash and stops before the last component: for "/a/b/db" it
  // makes "/a" and "/a/b". A folder that exists already is no failure.
  for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
    if (::mkdir(file.substr(0, at).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The open, exclusively locked database file; the lock goes with the
// descriptor.
class LockedFile {
 public:
  // A failure at any step leaves the descriptor at -1, so IsOpen must be asked before Read or
  // Write.
  explicit LockedFile(const std::string& path) {
    if (!MakeParentFolders(path)) return;
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, and with it the
    // lock, beyond this object's life.
    itsFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (itsFd >= 0 && ::flock(itsFd, LOCK_EX) != 0) {
      ::close(itsFd);
      itsFd = -1;
    }
  }
  ~LockedFile() {
    if (itsFd >= 0) ::close(itsFd);
  }
  // A copy would close the same descriptor a second time and could release the lock early.
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool IsOpen() const { return itsFd >= 0; }

  std::string Read() const {
    std::string text;
    char buffer[4096];
    off_t offset = 0;
    for (ssize_t n; (n = ::pread(itsFd, buffer, sizeof buffer, offset)) > 0; offset += n) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  bool Write(const std::string& text) const {
    // Emptied first so that a shorter text leaves no tail of the old one behind.
    if (::ftruncate(itsFd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
      // pwrite may take only part of the text, so the loop continues from what is done.
      ssize_t n = ::pwrite(itsFd, text.data() + done, text.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int itsFd = -1;
};

}  // namespace

// Folds ASCII letters only, whatever the locale, so "Spooler" and "SPOOLER" share one key. The
// registration keeps the name as it was given.
std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

namespace {

// Runs work on the whole contents under the database's lock, as
// WithDatabase tells.
DWORD WithContents(const std::function<bool(Services&, RegistryKeys&)>& work) {
  Database& database = TheDatabase();
  // Held while work runs and not recursive, so work must not call WithDatabase, WithRegistry or
  // UseDatabaseFile.
  std::lock_guard<std::mutex> lock(database.mutex);
  if (!database.file) {
    // Work acts on the live maps here and its result is ignored, so work that returns false must
    // have changed nothing, or memory and file would behave differently.
    work(database.memory, database.memoryKeys);
    return ERROR_SUCCESS;
  }
  // Stays locked from before the read until after the write, so another process using this lock
  // cannot change the file in between and have its change overwritten.
  LockedFile file(*database.file);
  if (!file.IsOpen()) return ERROR_ACCESS_DENIED;
  Contents contents = Parse(file.Read());
  if (work(contents.services, contents.keys) && !file.Write(Format(contents))) {
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD WithDatabase(const std::function<bool(Services&)>& work) {
  return WithContents([&](Services& services, RegistryKeys&) { return work(services); });
}

DWORD WithRegistry(const std::function<bool(RegistryKeys&)>& work) {
  return WithContents([&](Services&, RegistryKeys& keys) { return work(keys); });
}

// Either switch starts with empty memory: passing no path also discards what was held there. The
// contents of a file are not touched.
void UseDatabaseFile(std::optional<std::string> path) {
  Database& database = TheDatabase();
  std::lock_guard<std::mutex> lock(database.mutex);
  database.file = std::move(path);
  database.memory.clear();
  database.memoryKeys.clear();
}

}  // namespace standin::scm
