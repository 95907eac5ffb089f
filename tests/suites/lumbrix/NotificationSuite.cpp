// Notifications (codes 35969 and 36069) reach the listener's
// handle(String) as ISO 8859-1 text up to the first NUL; every WM_COPYDATA
// then reaches the window's own procedure unchanged, whose answer is the
// sender's. Other codes reach the window's procedure only.
#include <algorithm>
#include <optional>

#include "NotificationSuite.h"

namespace lumbrixsuite {
namespace {

constexpr unsigned long long kNotification = 35969;
constexpr unsigned long long kOtherNotification = 36069;

struct NotificationCase {
  const char* what;
  Notification notification;
  // What handle() gets; none: it is not called.
  std::optional<std::u16string> handled;
  // Rigs that cannot send this one; the reason is beside the row.
  std::vector<Rig> notOn = {};
};

// theSize bytes of theBytes; all of them by default.
Notification Sent(unsigned long long theCode, std::string theBytes, long theSize = -1) {
  Notification notification;
  notification.code = theCode;
  notification.size = static_cast<unsigned long>(theSize < 0 ? theBytes.size() : theSize);
  notification.bytes = std::move(theBytes);
  return notification;
}

// Size 0 and a null data pointer.
Notification NoData(unsigned long long theCode) {
  Notification notification;
  notification.code = theCode;
  notification.nullData = true;
  return notification;
}

std::vector<NotificationCase> Cases() {
  std::vector<NotificationCase> cases = {
      {"5 bytes, no NUL", Sent(kNotification, "ready"), u"ready"},
      {"the other code", Sent(kOtherNotification, "ready"), u"ready"},
      {"35969 with e acute", Sent(kNotification, "A\xE9"), u"A\u00e9"},
      {"36069 with e acute", Sent(kOtherNotification, "A\xE9"), u"A\u00e9"},
      {"cbData bytes at most",
       Sent(kNotification, "ready steady", 5),
       u"ready",
       {Rig::kWine}},  // Wine: the fixture application sends all of its bytes
      {"up to the first NUL", Sent(kNotification, std::string("ab\0cd", 5)), u"ab"},
      {"with its terminating NUL", Sent(kOtherNotification, std::string("ok\0", 3)), u"ok"},
      {"a NUL first", Sent(kNotification, std::string("\0abc", 4)), u""},
      {"no bytes", Sent(kNotification, ""), u""},
      {"cbData 0",
       Sent(kNotification, "ignored", 0),
       u"",
       {Rig::kWine}},  // Wine: the fixture application sends all of its bytes
      {"cbData 0, no data",
       NoData(kNotification),
       u"",
       {Rig::kWine}},  // Wine: the fixture application always sends a data pointer
      {"0xE9 is U+00E9", Sent(kNotification, "caf\xE9"), u"caf\u00e9"},
      {"high bytes one character each", Sent(kNotification, "\x80\x9F\xA0\xFF"),
       u"\u0080\u009F\u00A0\u00FF"},
      {"bytes above 0x7F", Sent(kOtherNotification, "\x80\xA0\xFF"), u"\u0080\u00A0\u00FF"},
      {"UTF-8 is not decoded", Sent(kNotification, "\xC3\xA9"), u"\u00C3\u00A9"},
      {"256 bytes", Sent(kNotification, std::string(256, 'x')), std::u16string(256, u'x')},
      {"257 bytes", Sent(kNotification, std::string(257, 'y')), std::u16string(257, u'y')},
      {"5000 bytes, no NUL", Sent(kOtherNotification, std::string(5000, '\xE9')),
       std::u16string(5000, u'\u00e9')},
      {"6000 bytes", Sent(kNotification, std::string(6000, 'z')), std::u16string(6000, u'z')},
      {"a NUL after 256 bytes", Sent(kNotification, std::string(256, 'z') + '\0' + "tail"),
       std::u16string(256, u'z')},
  };
  // Other codes, the neighbours of both notification codes among them.
  for (unsigned long long code :
       {0ULL, 1000ULL, 35769ULL, 35770ULL, 35968ULL, 35970ULL, 36068ULL, 36070ULL}) {
    cases.push_back({"another code", Sent(code, "text"), std::nullopt});
  }
  return cases;
}

TEST_P(LumbrixNotifications, ReachTheListenerAndTheWindowsOwnProcedure) {
  for (const NotificationCase& c : Cases()) {
    if (std::find(c.notOn.begin(), c.notOn.end(), rig().Kind()) != c.notOn.end()) continue;
    SCOPED_TRACE(std::string(c.what) + ", code " + std::to_string(c.notification.code));

    NotificationOutcome outcome = rig().Send(c.notification);

    ASSERT_TRUE(outcome.sent);
    EXPECT_TRUE(outcome.answeredByTheWindow);
    ASSERT_EQ(outcome.passedOn.size(), 1u);
    EXPECT_EQ(outcome.passedOn[0].code, c.notification.code);
    EXPECT_EQ(outcome.passedOn[0].size, c.notification.size);
    EXPECT_EQ(outcome.passedOn[0].bytes, c.notification.bytes.substr(0, c.notification.size));
    if (c.handled) {
      EXPECT_EQ(outcome.handled, std::vector<std::u16string>{*c.handled});
    } else {
      EXPECT_TRUE(outcome.handled.empty());
    }
  }
}

}  // namespace
}  // namespace lumbrixsuite
