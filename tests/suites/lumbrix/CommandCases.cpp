/*
 * Builds the table of command calls and the messages that must arrive for them, along with the
 * factories that fill a Command. Each row pairs one call with its expected messages, and an empty
 * list means that nothing may arrive. The factories set the method and just the fields that method
 * uses, leaving the rest at their defaults. They neither check nor adjust values, so out-of-range
 * arguments reach the rig as written.
 */
#include "CommandCases.h"

#include <algorithm>
#include <climits>

namespace lumbrixsuite {
namespace {

// Fixed rows come first. The twelve visibility rows are appended afterwards because their codes
// follow from a formula.
std::vector<CommandCase> MakeCases() {
  // The parent is expected as the signed decimal of its low 32 bits: 0x80001234 is 2147488308,
  // less 4294967296 gives -2147478988. A row without a fourth initializer has an empty notOn and
  // runs on both rigs. The literal ending in \x80 is split before "b" because a hex escape takes
  // every hex digit that follows, and b is one.
  std::vector<CommandCase> cases = {
      {"setContext ascii", Command::Context(u"study=1.2.3"), {Bytes(kContextCode, "study=1.2.3")}},
      {"setContext e acute as UTF-8",
       Command::Context(u"\u00e9"),
       {Bytes(kContextCode, "\xC3\xA9")}},
      {"setContext supplementary between ascii",
       Command::Context(u"a\U0001F600b"),
       {Bytes(kContextCode,
              "a\xF0\x9F\x98\x80"
              "b")}},
      {"setContext beyond the BMP sends four bytes a character",
       Command::Context(u"\u03a9\u20ac\U0001F600"),
       {Bytes(kContextCode, "\xCE\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")}},
      {"setContext of a study path",
       Command::Context(u"C:\\studies\\1.2.840 a b"),
       {Bytes(kContextCode, "C:\\studies\\1.2.840 a b")}},
      {"setContext of 20000 characters arrives whole",
       Command::Context(std::u16string(20000, u'k')),
       {Bytes(kContextCode, std::string(20000, 'k'))}},
      {"setContext empty", Command::Context(u""), {Empty(kContextCode)}},
      {"setContext null", Command::ContextNull(), {NoData(kContextCode)}},
      // 56 bytes: the text without its terminating NUL.
      {"update",
       Command::Update(0x1234, 800, 600),
       {Bytes(kCommandCode, "-parentWindow 4660 -posX 0 -posY 0 -sizeW 800 -sizeH 600")}},
      {"update with bit 31 of the parent set",
       Command::Update(0x80001234LL, 800, 600),
       {Bytes(kCommandCode, "-parentWindow -2147478988 -posX 0 -posY 0 -sizeW 800 -sizeH 600")}},
      {"update drops the parent's high 32 bits",
       Command::Update(0x7FFFFFFF00001234LL, 1, 2),
       {Bytes(kCommandCode, "-parentWindow 4660 -posX 0 -posY 0 -sizeW 1 -sizeH 2")}},
      {"update with a parent of 33 bits keeps the low 32",
       Command::Update(0x123456789LL, 1, 2),
       {Bytes(kCommandCode, "-parentWindow 591751049 -posX 0 -posY 0 -sizeW 1 -sizeH 2")}},
      {"update with parent all ones and the widest sizes",
       Command::Update(0xFFFFFFFFLL, INT_MIN, INT_MAX),
       {Bytes(kCommandCode,
              "-parentWindow -1 -posX 0 -posY 0 -sizeW -2147483648 -sizeH 2147483647")}},
      {"update with parent 2 to the 31 and the widest sizes",
       Command::Update(0x80000000LL, INT_MIN, INT_MAX),
       {Bytes(kCommandCode,
              "-parentWindow -2147483648 -posX 0 -posY 0 -sizeW -2147483648 -sizeH 2147483647")}},
      {"setWindowLevel",
       Command::WindowLevel(400, 40),
       {Bytes(kCommandCode, "-WLLevel 40 -WLWidth 400")}},
      {"setWindowLevel negative",
       Command::WindowLevel(-1, -2000),
       {Bytes(kCommandCode, "-WLLevel -2000 -WLWidth -1")}},
      {"setWindowLevel at the extremes",
       Command::WindowLevel(INT_MIN, -1),
       {Bytes(kCommandCode, "-WLLevel -1 -WLWidth -2147483648")}},
      {"setInvert true", Command::Invert(1), {Bytes(kCommandCode, "-WLInvert 1")}},
      {"setInvert false", Command::Invert(0), {Bytes(kCommandCode, "-WLInvert 0")}},
      {"setInvert of another true byte",
       Command::Invert(2),
       {Bytes(kCommandCode, "-WLInvert 1")},
       {Rig::kHost}},  // Host: a Java boolean reaches the native method as 0 or 1 only
      {"setMouseMode 0", Command::MouseMode(0), {Bytes(kCommandCode, "-MouseMode WL")}},
      {"setMouseMode 1", Command::MouseMode(1), {Bytes(kCommandCode, "-MouseMode Zoom")}},
      {"setMouseMode 2", Command::MouseMode(2), {Bytes(kCommandCode, "-MouseMode Slice")}},
      {"setMouseMode 3", Command::MouseMode(3), {Bytes(kCommandCode, "-MouseMode Pan")}},
      {"setMouseMode 4 sends nothing", Command::MouseMode(4), {}},
      {"setMouseMode -1 sends nothing", Command::MouseMode(-1), {}},
      {"setMouseMode INT_MIN sends nothing", Command::MouseMode(INT_MIN), {}},
      {"setVisibility view 6 sends nothing", Command::Visibility(6, 1), {}},
      {"setVisibility view 6 hidden sends nothing", Command::Visibility(6, 0), {}},
      {"setVisibility view -1 sends nothing", Command::Visibility(-1, 1), {}},
      {"setVisibility view -1 hidden sends nothing", Command::Visibility(-1, 0), {}},
      {"setVisibility view INT_MIN sends nothing", Command::Visibility(INT_MIN, 0), {}},
      {"quit", Command::Quit(), {NoData(kQuitCode)}},
  };
  // Views 0 to 5: 32768 + 3021 + 2 * view to hide, one less to show.
  for (std::int32_t view = 0; view <= 5; ++view) {
    for (std::uint8_t visible : {1, 0}) {
      // Each view owns two neighbouring codes, so no two rows share one: view 0 gives 35788 to
      // show and 35789 to hide, view 5 gives 35798 and 35799.
      unsigned long long code = 32768 + 3021 + 2 * static_cast<unsigned long long>(view) - visible;
      // The description is kept as a bare pointer, so it must outlive the table, as a string
      // literal does. It does not name the view; the command and the expected code tell these rows
      // apart.
      cases.push_back({visible ? "setVisibility shows" : "setVisibility hides",
                       Command::Visibility(view, visible),
                       {NoData(code)}});
    }
  }
  return cases;
}

}  // namespace

// True unless the rig is listed in notOn, so an empty list admits both. The row that inverts with
// 2 lists kHost and therefore runs on kWine alone.
bool CommandCase::RunsOn(Rig theRig) const {
  return std::find(notOn.begin(), notOn.end(), theRig) == notOn.end();
}

const std::vector<CommandCase>& CommandCases() {
  // Built on the first call and shared by later ones, so references to its rows stay valid between
  // calls.
  static const std::vector<CommandCase> cases = MakeCases();
  return cases;
}

Command Command::Context(std::u16string theText) {
  Command command;
  command.method = kSetContext;
  command.text = std::move(theText);
  return command;
}

Command Command::ContextNull() {
  Command command;
  // A u16string cannot be null, so the method alone tells this call from setContext with an empty
  // text.
  command.method = kSetContextNull;
  return command;
}

Command Command::Update(std::int64_t theParent, std::int32_t theWidth, std::int32_t theHeight) {
  Command command;
  command.method = kUpdate;
  // Kept at all 64 bits, so that rows can show the high half being dropped on the way to the
  // message.
  command.parent = theParent;
  command.width = theWidth;
  command.height = theHeight;
  return command;
}

// Width comes first here although the message text puts the level first. Both are plain integers,
// so swapped arguments would still compile.
Command Command::WindowLevel(std::int32_t theWidth, std::int32_t theLevel) {
  Command command;
  command.method = kSetWindowLevel;
  command.width = theWidth;
  command.level = theLevel;
  return command;
}

Command Command::Invert(std::uint8_t theInvert) {
  Command command;
  command.method = kSetInvert;
  // Kept as a raw byte, since a bool would turn the 2 of one row into 1 before the call.
  command.flag = theInvert;
  return command;
}

Command Command::MouseMode(std::int32_t theMode) {
  Command command;
  command.method = kSetMouseMode;
  command.number = theMode;
  return command;
}

Command Command::Visibility(std::int32_t theView, std::uint8_t theVisible) {
  Command command;
  command.method = kSetVisibility;
  // Shares its field with the mouse mode, so its meaning depends on method.
  command.number = theView;
  command.flag = theVisible;
  return command;
}

// Relies on kQuit being the default of Command's method; changing that default would change this
// call.
Command Command::Quit() { return Command{}; }

}  // namespace lumbrixsuite
