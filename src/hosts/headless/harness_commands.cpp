#include "hosts/headless/harness_commands.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>

#include "hosts/common/frame.h"
#include "hosts/png/png.h"
#include "platform/keys.h"
#include "platform/machine.h"
#include "platform/program_end.h"

namespace kelvarin {

namespace {

// One command line taken apart: its words, and everything after the
// command's name and the one blank that follows it (for `text`, whose
// blanks are keystrokes too).
struct Command {
  // The words and rest are views into the line given to ExecuteCommand, so they hold only while
  // that text lives.
  std::vector<std::string_view> words;
  std::string_view rest;
  // Filled in once the name is found in the table, so that UsageError can quote it from within a
  // handler.
  std::string_view usage;
};

using Reply = std::optional<std::string>;
using Handler = Reply (*)(HarnessSession&, Machine&, const Command&);

std::string Error(const std::string& message) { return "error " + message; }
std::string UsageError(const Command& command) {
  return Error("usage: " + std::string(command.usage));
}

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = line.find_first_not_of(" \t", at)) != std::string_view::npos) {
    // The last word has no blank after it; min turns the npos of that search into the end of the
    // line.
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A whole decimal number, sign allowed, that fits an int.
bool ParseNumber(std::string_view text, int& value) {
  // Here from_chars takes a minus sign but no plus and skips no blanks. A number too large for an
  // int sets error, and stop == end refuses "12x", although value has then already become 12.
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// The page is an optional word at index at: page 0 when it is missing, otherwise only 0 or 1 is
// accepted.
bool ParsePage(const Command& command, std::size_t at, int& page) {
  page = 0;
  return command.words.size() <= at ||
         (ParseNumber(command.words[at], page) && (page == 0 || page == 1));
}

std::string FileError(std::string_view name) { return Error("cannot write " + std::string(name)); }

// A writeFile hook in the session takes the place of the file system; without it the bytes go to a
// file of that name, replacing its contents.
bool WriteBytes(HarnessSession& session, std::string_view name, const void* bytes,
                std::size_t size) {
  const std::string_view view(static_cast<const char*>(bytes), size);
  if (session.writeFile) return session.writeFile(name, view);
  std::ofstream out{std::string(name), std::ios::binary};
  out.write(view.data(), static_cast<std::streamsize>(view.size()));
  // Closing before the test flushes the buffer, so a write that fails only at that point is still
  // reported.
  out.close();
  return static_cast<bool>(out);
}

Reply Run(HarnessSession& session, Machine&, const Command& command) {
  int ms = 0;
  if (!ParseNumber(command.words[1], ms) || ms < 0) return UsageError(command);
  // The LL makes the product 64 bits wide; from 2147484 ms on it would overflow an int.
  session.clock.granted += ms * 1000LL;
  // No reply is given here, since the granted time has yet to pass; runOpen marks the run as still
  // going on.
  session.runOpen = true;
  return std::nullopt;
}

Reply Key(HarnessSession& session, Machine& pc, const Command& command) {
  const std::string_view name = command.words[1];
  Keystroke key;
  // At most 40 characters of the unknown word are quoted, which keeps the reply short for a very
  // long one.
  if (!KeystrokeForWord(name, key)) return Error("unknown key " + std::string(name.substr(0, 40)));
  DeliverInput(session.clock, pc, KeyInput(key));
  return "ok";
}

Reply Text(HarnessSession& session, Machine& pc, const Command& command) {
  if (command.rest.empty()) return UsageError(command);
  std::vector<Keystroke> keys;
  if (!KeystrokesForText(command.rest, keys)) return Error(std::string(UntypableText));
  for (const Keystroke key : keys) DeliverInput(session.clock, pc, KeyInput(key));
  return "ok";
}

Reply Move(HarnessSession& session, Machine& pc, const Command& command) {
  int x = 0, y = 0;
  if (!ParseNumber(command.words[1], x) || !ParseNumber(command.words[2], y))
    return UsageError(command);
  DeliverInput(session.clock, pc, PointerInput(x, y));
  // Replies with the position the mouse driver holds after the move, which its limits may make
  // different from the one asked for.
  return "ok " + std::to_string(pc.mouse.x) + " " + std::to_string(pc.mouse.y);
}

Reply Press(HarnessSession& session, Machine& pc, const Command& command) {
  const std::string_view button = command.words[1];
  if (button != "left" && button != "right") return UsageError(command);
  DeliverInput(session.clock, pc, PressInput(button == "left" ? LeftButton : RightButton));
  return "ok";
}

Reply Pixel(HarnessSession&, Machine& pc, const Command& command) {
  int x = 0, y = 0, page = 0;
  if (!ParseNumber(command.words[1], x) || !ParseNumber(command.words[2], y) ||
      !ParsePage(command, 3, page))
    return UsageError(command);
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight)
    return Error("pixel outside the screen");
  // Pages are stored row by row: on a screen 640 wide, x 10 and y 2 is index 1290. The checks
  // above keep the index inside the page.
  return "ok " + std::to_string(pc.surface.pages[page][y * ScreenWidth + x]);
}

Reply Dump(HarnessSession& session, Machine& pc, const Command& command) {
  int page = 0;
  if (!ParsePage(command, 2, page)) return UsageError(command);
  const Page& pixels = pc.surface.pages[page];
  if (!WriteBytes(session, command.words[1], pixels.data(), pixels.size()))
    return FileError(command.words[1]);
  return "ok";
}

Reply Shot(HarnessSession& session, Machine& pc, const Command& command) {
  Frame frame;
  // Unlike Dump, which writes one page's stored pixels, this draws the frame from the surface and
  // the mouse state together and writes it as a PNG.
  RenderFrame(pc.surface, pc.mouse, frame);
  std::vector<unsigned char> png;
  if (!EncodePng(frame.data(), ScreenWidth, ScreenHeight, png) ||
      !WriteBytes(session, command.words[1], png.data(), png.size()))
    return FileError(command.words[1]);
  return "ok";
}

Reply Console(HarnessSession& session, Machine& pc, const Command& command) {
  std::string text;
  // Each line gets a newline, the last one too; a console without lines gives an empty file.
  for (const std::string& line : pc.console.lines) text += line + "\n";
  if (!WriteBytes(session, command.words[1], text.data(), text.size()))
    return FileError(command.words[1]);
  return "ok";
}

Reply Shown(HarnessSession&, Machine& pc, const Command&) {
  return "ok " + std::to_string(PageOfOffset(pc.surface.displayedPage));
}

Reply Mouse(HarnessSession&, Machine& pc, const Command&) {
  return "ok " + std::to_string(pc.mouse.x) + " " + std::to_string(pc.mouse.y) + " " +
         (CursorVisible(pc.mouse) ? "1" : "0");
}

// Lists the tones gathered since the last call and then forgets them, so each is reported once. A
// tone of 440 lasting 2.5 is written as " 440:2.5"; with no tones the reply is a bare "ok".
Reply Tones(HarnessSession& session, Machine&, const Command&) {
  std::string reply = "ok";
  for (const auto& [frequency, duration] : session.tones) {
    char pair[48];
    std::snprintf(pair, sizeof pair, " %d:%g", frequency, duration);
    reply += pair;
  }
  session.tones.clear();
  return reply;
}

// The time of day the game reads, to the hundredth, without the cost of a
// read.
Reply ClockCommand(HarnessSession& session, Machine& pc, const Command&) {
  // Microseconds divided by 10000 are hundredths of a second: 453025 of them give 01:15:30.25.
  const std::int64_t hundredths =
      ClockTimeOfDay(pc.clock, session.clock.dayStart, session.clock.now) / 10000;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", static_cast<int>(hundredths / 360000),
                static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
                static_cast<int>(hundredths % 100));
  return "ok " + std::string(text);
}

Reply State(HarnessSession& session, Machine&, const Command&) {
  // The hook may still be unset, and calling an empty std::function would throw.
  if (!session.describeState) return Error("no game yet");
  return "ok " + session.describeState();
}

// Leaves ExecuteCommand by an exception, so no reply comes back and a caller has to let ProgramEnd
// through.
[[noreturn]] Reply Quit(HarnessSession&, Machine&, const Command&) { throw ProgramEnd{0, ""}; }

struct CommandEntry {
  std::string_view name;
  std::size_t minWords;  // the name counts
  std::size_t maxWords;  // 0: any, the argument is the rest of the line
  std::string_view usage;
  Handler handler;
};

// Handlers index their words without checking, relying on minWords here. Only "text" has no upper
// limit; its minimum of 1 lets a bare "text" through to the handler, which refuses the empty rest
// itself.
constexpr CommandEntry Commands[] = {
    {"run", 2, 2, "run MS", Run},
    {"key", 2, 2, "key K", Key},
    {"text", 1, 0, "text S", Text},
    {"move", 3, 3, "move X Y", Move},
    {"press", 2, 2, "press left|right", Press},
    {"pixel", 3, 4, "pixel X Y [P]", Pixel},
    {"dump", 2, 3, "dump FILE [P]", Dump},
    {"shot", 2, 2, "shot FILE", Shot},
    {"console", 2, 2, "console FILE", Console},
    {"shown", 1, 1, "shown", Shown},
    {"mouse", 1, 1, "mouse", Mouse},
    {"tones", 1, 1, "tones", Tones},
    {"clock", 1, 1, "clock", ClockCommand},
    {"state", 1, 1, "state", State},
    {"quit", 1, 1, "quit", Quit},
};

}  // namespace

// A line that is too long is still read to its end, so the next call starts on a fresh line. End
// comes only when nothing at all is left; a last line without a newline counts as a line.
LineRead ReadCommandLine(std::istream& in, std::string& line) {
  line.clear();
  bool tooLong = false;
  int c = in.get();
  if (c == std::char_traits<char>::eof()) return LineRead::End;
  for (; c != std::char_traits<char>::eof() && c != '\n'; c = in.get()) {
    if (line.size() < MaxCommandLength)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  if (tooLong) return LineRead::TooLong;
  // Drops the carriage return of a line that ends in CR LF, which would otherwise stick to the
  // last word.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return LineRead::Line;
}

std::optional<std::string> ExecuteCommand(HarnessSession& session, Machine& pc,
                                          std::string_view line) {
  Command command{SplitWords(line), {}, {}};
  // Blank lines and lines whose first word starts with # get no reply.
  if (command.words.empty() || command.words[0].front() == '#') return std::nullopt;
  const std::string_view name = command.words[0];
  for (const CommandEntry& entry : Commands) {
    if (entry.name != name) continue;
    command.usage = entry.usage;
    // The name is a view into line, so the pointer difference is its offset. In "  text  ab" it
    // starts at 2, restAt is 7, and the rest is " ab", with the second blank kept.
    const std::size_t restAt =
        static_cast<std::size_t>(name.data() - line.data()) + name.size() + 1;
    command.rest = restAt < line.size() ? line.substr(restAt) : std::string_view();
    const std::size_t count = command.words.size();
    if (count < entry.minWords || (entry.maxWords != 0 && count > entry.maxWords))
      return UsageError(command);
    return entry.handler(session, pc, command);
  }
  return Error("unknown command " + std::string(name.substr(0, 40)));
}

}  // namespace kelvarin
