#include "log/Logger.h"

#include <PlatformTraits.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kLineEndLength = std::char_traits<char>::length(platform::kTextLineEnd);

inline bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Whether any byte of the word is a control byte: (w - 0x20...) & ~w &
// 0x80... is not zero exactly when a byte of w is below 0x20, and the same
// test of w ^ 0x7F7F... below 0x01 finds 0x7F.
template <typename Word>
inline bool HasControlByte(Word word) {
  constexpr Word kOnes = static_cast<Word>(~Word{0}) / 0xFF;
  constexpr Word kHighBits = kOnes * 0x80;
  Word deletes = word ^ (kOnes * 0x7F);
  return ((((word - kOnes * 0x20) & ~word) | ((deletes - kOnes) & ~deletes)) & kHighBits) != 0;
}

template <typename Word>
inline bool CopyWordFindingControls(char* out, const unsigned char* in) {
  Word word;
  std::memcpy(&word, in, sizeof word);
  std::memcpy(out, &word, sizeof word);
  return HasControlByte(word);
}

// Copies the bytes to out and tells whether any of them is a control byte.
// The bytes go in words of eight, the last word overlapping the one before
// it; fewer than eight go as two words of four that overlap, or one by one.
// No byte before in or past its count is read.
bool CopyFindingControls(char* out, const unsigned char* in, std::size_t count) {
  using Eight = std::uint64_t;
  using Four = std::uint32_t;
  if (count >= 8) {
    bool found = false;
    std::size_t i = 0;
    for (; i + 8 < count; i += 8) found |= CopyWordFindingControls<Eight>(out + i, in + i);
    return CopyWordFindingControls<Eight>(out + count - 8, in + count - 8) || found;
  }
  if (count >= 4) {
    bool found = CopyWordFindingControls<Four>(out, in);
    return CopyWordFindingControls<Four>(out + count - 4, in + count - 4) || found;
  }
  bool found = false;
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = static_cast<char>(in[i]);
    found |= IsControl(in[i]);
  }
  return found;
}

// A level's label, padded so that it is copied as one block of known size.
struct Label {
  char text[16];
  std::size_t length;
};

constexpr Label kDebugLabel{"  [DEBUG]  ", 11};
constexpr Label kInfoLabel{"  [INFO]   ", 11};
constexpr Label kWarnLabel{"  [WARN]   ", 11};
constexpr Label kErrorLabel{"  [ERROR]  ", 11};
constexpr Label kUnknownLabel{"  [?????]  ", 11};

constexpr const Label& LabelOf(int level) {
  switch (level) {
    case LOG_DEBUG: return kDebugLabel;
    case LOG_INFO: return kInfoLabel;
    case LOG_WARN: return kWarnLabel;
    case LOG_ERROR: return kErrorLabel;
    default: return kUnknownLabel;
  }
}

}  // namespace

// One thread's open line: its level (0 when none is open) and its buffer,
// which grows by doubling from 16 bytes and never shrinks; and the time
// stamp of the second the thread last stamped a line in. The same second
// always gives the same text, and formatting it is most of what a short
// line costs before its write, so lines within one second share it.
//
// The buffer starts with room for one line end ahead of the line's text:
// when the file ends inside a cut-short line, the line end goes there and
// is written in the same write as the line.
struct Logger::LineState {
  int openLevel = 0;
  std::uint64_t capacity = 16;
  std::size_t length = 0;  // of the text, after the room for a line end
  std::unique_ptr<char[]> buffer{new char[16]()};
  bool stamped = false;
  std::time_t stampSecond = 0;
  char stamp[32] = {};
  std::size_t stampLength = 0;

  char* Text() { return buffer.get() + kLineEndLength; }

  void Clear() { length = 0; }

  // Makes room for count more bytes of text.
  void Reserve(std::size_t count) {
    std::uint64_t needed = kLineEndLength + length + count;
    if (capacity < needed) Grow(needed);
  }

  void Grow(std::uint64_t needed) {
    std::uint64_t grown = capacity;
    while (grown < needed) grown *= 2;
    std::unique_ptr<char[]> larger(new char[grown]());
    std::memcpy(larger.get(), buffer.get(), kLineEndLength + length);
    buffer = std::move(larger);
    capacity = grown;
  }

  void Add(const char* text, std::size_t count) {
    Reserve(count);
    std::memcpy(Text() + length, text, count);
    length += count;
  }

  // Copies a block of blockSize bytes, of which the first count are text:
  // a copy of a size known here costs less than one of any size.
  template <std::size_t blockSize>
  void AddBlock(const char (&block)[blockSize], std::size_t count) {
    Reserve(blockSize);
    std::memcpy(Text() + length, block, blockSize);
    length += count;
  }

  // Adds the text with its control bytes escaped. Most texts have none and
  // are looked through while they are copied, in one pass; in the others
  // the runs of bytes between control bytes are copied again.
  void AddEscaped(const char* text) { AddEscaped(text, std::strlen(text)); }
  void AddEscaped(const char* text, std::size_t count) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    Reserve(count);
    if (!CopyFindingControls(Text() + length, bytes, count)) {
      length += count;
      return;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!IsControl(bytes[i])) continue;
      Add(text + run, i - run);
      AddEscape(bytes[i]);
      run = i + 1;
    }
    Add(text + run, count - run);
  }

  void AddEscape(unsigned char byte) {
    char escaped[4] = {'\\', 'x', '0', '0'};
    std::size_t count = 2;
    if (byte == '\r') {
      escaped[1] = 'r';
    } else if (byte == '\n') {
      escaped[1] = 'n';
    } else {
      static const char kHexDigits[] = "0123456789ABCDEF";
      escaped[2] = kHexDigits[byte >> 4];
      escaped[3] = kHexDigits[byte & 0x0F];
      count = 4;
    }
    Add(escaped, count);
  }
};

namespace {

std::atomic<std::uint64_t> nextLoggerId{1};
std::atomic<std::uint64_t> nextThreadSerial{1};

// Trivially destructible on purpose: thread-local objects with destructors
// are not reliable on every Windows toolchain. A thread's serial is given on
// its first line and never reused, unlike thread ids. The cache finds the
// thread's line without taking the lines lock again.
thread_local std::uint64_t threadSerial = 0;
thread_local std::uint64_t cachedLoggerId = 0;
thread_local Logger::LineState* cachedLine = nullptr;

}  // namespace

// A path that cannot be opened leaves the file closed, and every line
// written to it is dropped.
Logger::Logger(const char* thePath)
    : itsFile(thePath), itsLowestLevel(LOG_INFO), itsId(nextLoggerId.fetch_add(1)) {}

Logger::~Logger() {
  if (cachedLoggerId == itsId) cachedLoggerId = 0;
}

void Logger::SetLevel(int theLevel) { itsLowestLevel.store(theLevel); }

inline Logger::LineState& Logger::CurrentLine() {
  if (cachedLoggerId == itsId) return *cachedLine;
  return RegisterLine();
}

Logger::LineState& Logger::RegisterLine() {
  if (threadSerial == 0) threadSerial = nextThreadSerial.fetch_add(1);
  std::lock_guard<std::mutex> lock(itsLinesMutex);
  std::unique_ptr<LineState>& line = itsLines[threadSerial];
  if (!line) line = std::make_unique<LineState>();
  cachedLoggerId = itsId;
  cachedLine = line.get();
  return *line;
}

inline bool Logger::Collects(const LineState& line) const {
  return line.openLevel != 0 && line.openLevel >= itsLowestLevel.load();
}

Logger& Logger::BeginLine(int theLevel) {
  LineState& line = CurrentLine();
  if (line.openLevel != 0) return *this;
  line.openLevel = theLevel;
  line.Clear();
  if (Collects(line)) {
    std::time_t now = std::time(nullptr);
    if (!line.stamped || line.stampSecond != now) {
      std::tm local{};
      platform::LocalTime(now, local);
      line.stampLength = std::strftime(line.stamp, sizeof line.stamp, "%Y-%m-%d %H:%M:%S", &local);
      line.stampSecond = now;
      line.stamped = true;
    }
    line.AddBlock(line.stamp, line.stampLength);
    const Label& label = LabelOf(theLevel);
    line.AddBlock(label.text, label.length);
  }
  return *this;
}

Logger& Logger::Append(const char* theText) {
  LineState& line = CurrentLine();
  if (theText != nullptr && Collects(line)) line.AddEscaped(theText);
  return *this;
}

Logger& Logger::Append(const char* theText, std::size_t theLength) {
  LineState& line = CurrentLine();
  if (theText != nullptr && Collects(line)) line.AddEscaped(theText, theLength);
  return *this;
}

Logger& Logger::AppendUnsigned(std::uint32_t theValue) {
  LineState& line = CurrentLine();
  if (Collects(line)) {
    char digits[16];
    int count = std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(theValue));
    line.Add(digits, static_cast<std::size_t>(count));
  }
  return *this;
}

Logger& Logger::AppendSigned(std::int32_t theValue) {
  LineState& line = CurrentLine();
  if (Collects(line)) {
    char digits[16];
    int count = std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(theValue));
    line.Add(digits, static_cast<std::size_t>(count));
  }
  return *this;
}

Logger& Logger::EndLine(int theLevel) {
  LineState& line = CurrentLine();
  if (line.openLevel == 0 || line.openLevel != theLevel) return *this;
  if (Collects(line)) {
    line.Add(platform::kTextLineEnd, kLineEndLength);
    Write(line);
  }
  line.Clear();
  line.openLevel = 0;
  return *this;
}

// Each line goes to the file in one write, at once; nothing is kept back
// for later, so a line that cannot be written is lost and no stale copy of
// it follows at a later write or at the end. A failed write changes nothing
// for the lines after it: each of them is tried again.
//
// A write that the system cuts short (the disk filled up during it) is
// taken back by the file, so the line is lost whole. Where it cannot be
// (another writer appended behind it), the rest of the line is not written
// later either, since it would follow whatever was appended meanwhile: the
// cut line stays as it is, and the next line written begins with the line
// end that it lacks, in the same write, so the lines after it start where
// lines start.
void Logger::Write(LineState& line) {
  std::lock_guard<std::mutex> lock(itsWriteMutex);
  const char* bytes = line.Text();
  std::size_t count = line.length;
  if (itsFileEndsInsideALine) {
    std::memcpy(line.buffer.get(), platform::kTextLineEnd, kLineEndLength);
    bytes = line.buffer.get();
    count += kLineEndLength;
  }
  std::size_t written = itsFile.Append(bytes, count);
  if (written == count) {
    itsFileEndsInsideALine = false;
  } else if (written != 0) {
    itsFileEndsInsideALine = true;
  }
}
