// What the command line of launchsvc must come to, worked out on its own
// terms: which one action runs, and what the record holds afterwards.
#ifndef TESTS_FUZZ_EXPECTEDWALK_H
#define TESTS_FUZZ_EXPECTEDWALK_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Choice { Dispatcher, Debug, Install, Remove, Nothing, Usage };

struct ExpectedWalk {
  Choice choice = Choice::Nothing;
  // The last argument taken as the properties path by a console run, also
  // when the walk ends in the usage text later on.
  std::optional<std::string> propertyFile;
  // The values of -a, -p and -t as given; only an installation stores them.
  std::optional<std::string> account;
  std::optional<std::string> password;
  std::uint32_t startType = 3;  // SERVICE_DEMAND_START
};

// theArguments[0] is the invocation name.
ExpectedWalk ExpectWalk(const std::vector<std::string>& theArguments);

// The account name an installation stores: a name without a backslash
// belongs to the local machine, ".\name".
std::string StoredAccountName(const std::string& theGiven);

#endif
