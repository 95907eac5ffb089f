/*
 * Turns the arguments after the mode word into an options structure, reading them as pairs of
 * option and value. Both parsers run the same loop and check for required options only after it.
 * The error text doubles as a signal: an empty one after the loop means the arguments simply ran
 * out.
 */
#include "Options.h"

#include <cerrno>
#include <cstdlib>

#include "Hex.h"

namespace fixtureapp {
namespace {

std::optional<unsigned long long> Number(const std::string& theText) {
  // strtoull accepts a minus sign and wraps the value, so "-1" would become the largest number.
  if (theText.empty() || theText[0] == '-') return std::nullopt;
  char* end = nullptr;
  // strtoull sets errno on overflow but never clears it, so an old value would look like a
  // failure. Base 0 lets the prefix decide, so "0x10" is 16, and the check of end rejects
  // leftovers as in "12ms".
  errno = 0;
  unsigned long long value = std::strtoull(theText.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return value;
}

// Walks the arguments as option-value pairs.
class Pairs {
 public:
  explicit Pairs(const std::vector<std::string>& theArguments) : itsArguments(theArguments) {}

  // False means either the end of the arguments or an option without a value, and only the second
  // sets theError. Callers must therefore clear theError before the loop and look at it
  // afterwards.
  bool Next(std::string& theOption, std::string& theValue, std::string& theError) {
    if (itsIndex >= itsArguments.size()) return false;
    theOption = itsArguments[itsIndex++];
    if (itsIndex >= itsArguments.size()) {
      theError = theOption + " needs a value";
      return false;
    }
    theValue = itsArguments[itsIndex++];
    return true;
  }

 private:
  const std::vector<std::string>& itsArguments;
  std::size_t itsIndex = 0;
};

bool ReadMilliseconds(const std::string& theOption, const std::string& theValue, DWORD& theResult,
                      std::string& theError) {
  std::optional<unsigned long long> value = Number(theValue);
  // The largest DWORD is left out because Sleep takes it as INFINITE, which would make a reply
  // delay endless.
  if (!value || *value > 0xFFFFFFFEull) {
    theError = theOption + " needs a number of milliseconds, not " + theValue;
    return false;
  }
  theResult = static_cast<DWORD>(*value);
  return true;
}

}  // namespace

std::optional<ApplicationOptions> ParseApplication(const std::vector<std::string>& theArguments,
                                                   std::string& theError) {
  ApplicationOptions options;
  Pairs pairs(theArguments);
  std::string option;
  std::string value;
  theError.clear();
  while (pairs.Next(option, value, theError)) {
    if (option == "--record") {
      options.recordPath = value;
    } else if (option == "--handles") {
      options.handlesPath = value;
    } else if (option == "--reply-delay-ms") {
      if (!ReadMilliseconds(option, value, options.replyDelayMs, theError)) return std::nullopt;
    } else if (option == "--lifetime-ms") {
      if (!ReadMilliseconds(option, value, options.lifetimeMs, theError)) return std::nullopt;
    } else if (option == "--top") {
      // Order gives the nesting, as each child joins the newest top and each grandchild the newest
      // child. "--top A --child B --grandchild C --child D" puts B and D under A, and C under B. A
      // new top has no children yet, so a --grandchild right after it is refused.
      options.tops.push_back(PlannedWindow{value, {}});
    } else if (option == "--child") {
      if (options.tops.empty()) {
        theError = "--child before any --top";
        return std::nullopt;
      }
      options.tops.back().children.push_back(PlannedWindow{value, {}});
    } else if (option == "--grandchild") {
      if (options.tops.empty() || options.tops.back().children.empty()) {
        theError = "--grandchild before any --child";
        return std::nullopt;
      }
      options.tops.back().children.back().children.push_back(PlannedWindow{value, {}});
    } else {
      theError = "unknown option " + option;
      return std::nullopt;
    }
  }
  if (!theError.empty()) return std::nullopt;
  // An empty value counts as missing here. If a path is given twice, the last one holds.
  if (options.recordPath.empty() || options.handlesPath.empty() || options.tops.empty()) {
    theError = "application needs --record, --handles and a --top";
    return std::nullopt;
  }
  return options;
}

std::optional<SendOptions> ParseSend(const std::vector<std::string>& theArguments,
                                     std::string& theError) {
  SendOptions options;
  // Flags, not values, tell whether an option was given, since 0 is a valid code.
  bool haveWindow = false;
  bool haveCode = false;
  Pairs pairs(theArguments);
  std::string option;
  std::string value;
  theError.clear();
  while (pairs.Next(option, value, theError)) {
    if (option == "--window" || option == "--code") {
      std::optional<unsigned long long> number = Number(value);
      if (!number) {
        theError = option + " needs a number, not " + value;
        return std::nullopt;
      }
      if (option == "--window") {
        options.window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(*number));
        haveWindow = true;
      } else {
        options.code = static_cast<ULONG_PTR>(*number);
        haveCode = true;
      }
    } else if (option == "--bytes") {
      // An empty value is accepted and leaves no bytes to send, the same as omitting the option.
      std::optional<std::string> bytes = BytesFromHex(value);
      if (!bytes) {
        theError = "--bytes needs pairs of hex digits, not " + value;
        return std::nullopt;
      }
      options.bytes = *bytes;
    } else if (option == "--timeout-ms") {
      if (!ReadMilliseconds(option, value, options.timeoutMs, theError)) return std::nullopt;
    } else {
      theError = "unknown option " + option;
      return std::nullopt;
    }
  }
  if (!theError.empty()) return std::nullopt;
  if (!haveWindow || !haveCode) {
    theError = "send needs --window and --code";
    return std::nullopt;
  }
  return options;
}

}  // namespace fixtureapp
