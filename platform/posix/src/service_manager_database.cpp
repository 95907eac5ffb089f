// The service database: registrations by name, in memory or in a file that
// separate processes share (read and written whole under an exclusive
// lock, one text line per service).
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

constexpr const char* kHeader = "standin service database 1";

struct Database {
  std::mutex mutex;
  Services memory;
  std::optional<std::string> file;
};

Database& TheDatabase() {
  static Database* database = new Database;
  return *database;
}

// --- the file's text: one field per tab-separated column, "-" for none and
// "=" before a value whose tabs, line ends, control bytes and '%' are %XX.

std::string Encode(const std::optional<std::string>& value) {
  if (!value) return "-";
  std::string out = "=";
  for (char c : *value) {
    auto byte = static_cast<unsigned char>(c);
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
    if (i + 2 >= field.size() || !std::isxdigit(static_cast<unsigned char>(field[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
      ok = false;
      return std::nullopt;
    }
    out += static_cast<char>(std::strtoul(field.substr(i + 1, 2).c_str(), nullptr, 16));
    i += 2;
  }
  return out;
}

std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = line.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(line.substr(start, at - start));
  }
  parts.push_back(line.substr(start));
  return parts;
}

std::string Number(DWORD value) { return "=" + std::to_string(value); }

std::string EncodeLine(const ServiceRegistration& r) {
  const std::string fields[] = {Encode(r.name),           Encode(r.displayName),
                                Number(r.serviceType),    Number(r.startType),
                                Number(r.errorControl),   Encode(r.imagePath),
                                Encode(r.loadOrderGroup), Encode(r.dependencies),
                                Encode(r.account),        Number(r.passwordSet ? 1 : 0),
                                Number(r.currentState)};
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
  return line;
}

bool DecodeLine(const std::string& line, ServiceRegistration& r) {
  std::vector<std::string> fields = Split(line, '\t');
  if (fields.size() != 11) return false;
  bool ok = true;
  std::optional<std::string> values[11];
  for (std::size_t i = 0; i < fields.size(); ++i) values[i] = Decode(fields[i], ok);
  if (!ok) return false;
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 7, 8, 9, 10}) {
    if (!values[i]) return false;
  }
  auto number = [](const std::string& text) {
    return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
  };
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
  return true;
}

Services Parse(const std::string& text) {
  Services services;
  std::vector<std::string> lines = Split(text, '\n');
  if (lines.empty() || lines[0] != kHeader) return services;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ServiceRegistration registration;
    if (DecodeLine(lines[i], registration)) {
      services[NameKey(registration.name)] = registration;
    }
  }
  return services;
}

std::string Format(const Services& services) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& entry : services) text += EncodeLine(entry.second) + "\n";
  return text;
}

bool MakeParentFolders(const std::string& file) {
  for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
    if (::mkdir(file.substr(0, at).c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The open, exclusively locked database file; the lock goes with the
// descriptor.
class LockedFile {
 public:
  explicit LockedFile(const std::string& path) {
    if (!MakeParentFolders(path)) return;
    itsFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (itsFd >= 0 && ::flock(itsFd, LOCK_EX) != 0) {
      ::close(itsFd);
      itsFd = -1;
    }
  }
  ~LockedFile() {
    if (itsFd >= 0) ::close(itsFd);
  }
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
    if (::ftruncate(itsFd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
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

std::string NameKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

DWORD WithDatabase(const std::function<bool(Services&)>& work) {
  Database& database = TheDatabase();
  std::lock_guard<std::mutex> lock(database.mutex);
  if (!database.file) {
    work(database.memory);
    return ERROR_SUCCESS;
  }
  LockedFile file(*database.file);
  if (!file.IsOpen()) return ERROR_ACCESS_DENIED;
  Services services = Parse(file.Read());
  if (work(services) && !file.Write(Format(services))) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

void UseDatabaseFile(std::optional<std::string> path) {
  Database& database = TheDatabase();
  std::lock_guard<std::mutex> lock(database.mutex);
  database.file = std::move(path);
  database.memory.clear();
}

}  // namespace standin::scm
