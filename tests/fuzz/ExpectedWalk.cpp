/*
 * Works out from the argument list alone which one outcome a command line leads to and which
 * values it leaves. ExpectWalk reads left to right, returns early with the usage text, and
 * otherwise chooses among the flags only after the last argument. It keeps an account name as
 * given; StoredAccountName gives the stored form separately.
 */
#include "ExpectedWalk.h"

#include <map>

namespace {

// Letter case folded for ASCII letters only; other bytes stay as they are.
std::string FoldAscii(std::string text) {
  for (char& c : text) {
    if ('A' <= c && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return text;
}

std::optional<std::uint32_t> StartTypeNamed(const std::string& theValue) {
  static const std::map<std::string, std::uint32_t> kTypes{
      {"automatic", 2}, {"manual", 3}, {"disabled", 4}};
  auto found = kTypes.find(FoldAscii(theValue));
  if (found == kTypes.end()) return std::nullopt;
  return found->second;
}

}  // namespace

ExpectedWalk ExpectWalk(const std::vector<std::string>& theArguments) {
  ExpectedWalk walk;
  const std::size_t count = theArguments.size();
  if (count == 1) {
    walk.choice = Choice::Dispatcher;
    return walk;
  }

  bool console = false, install = false, remove = false;
  for (std::size_t i = 1; i < count; ++i) {
    const std::string& argument = theArguments[i];
    // An option that takes a value has none in last place, so it falls to the final two branches:
    // after "-d" a closing "-a" becomes the properties path, after "-i" it ends in the usage text.
    const bool lastOne = i + 1 == count;
    if (argument == "-h") {
      walk.choice = Choice::Usage;
      return walk;
    }
    if (argument == "-d" || argument == "-debug") {
      console = true;
    } else if (argument == "-i") {
      install = true;
    } else if (argument == "-r") {
      remove = true;
    } else if (!lastOne && argument == "-a") {
      // Stepping i past the value keeps it from being read as an option: "-a -h" names the account
      // "-h". A repeated option overwrites the earlier value.
      walk.account = theArguments[++i];
    } else if (!lastOne && argument == "-p") {
      walk.password = theArguments[++i];
    } else if (!lastOne && argument == "-t") {
      std::optional<std::uint32_t> type = StartTypeNamed(theArguments[++i]);
      if (!type) {
        walk.choice = Choice::Usage;
        return walk;
      }
      walk.startType = *type;
    } else if (console) {
      // Anything else after the console flag, a lone trailing -a/-p/-t too.
      walk.propertyFile = argument;
    } else {
      walk.choice = Choice::Usage;
      return walk;
    }
  }

  // The console run wins over installation, installation over removal.
  if (console) {
    walk.choice = Choice::Debug;
  } else if (install) {
    walk.choice = Choice::Install;
  } else if (remove) {
    walk.choice = Choice::Remove;
  } else {
    walk.choice = Choice::Nothing;
  }
  return walk;
}

std::string StoredAccountName(const std::string& theGiven) {
  if (theGiven.find('\\') != std::string::npos) return theGiven;
  return ".\\" + theGiven;
}
