// Parsing of the driver's script; see script.h.
#include "script.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/events.h"

namespace {
// Turns script text into a list of commands and stops at the first line it cannot accept.
// ParseScript takes each line through SplitWords, lowers the first word to choose a branch, and
// lets ToInt and KeyOf convert the arguments. A command is stored only once its whole line has
// passed. KeyOf tries its argument as a number first and as a name after that, and both ways end
// in the same Key values. Nothing is kept between calls but constant lookup tables.
bool ToInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // strtol stops at the first character it cannot use, so "12x" leaves end on the x and fails. The
  // range is tested while the value is still a long, so a number too big for it, which strtol
  // clamps, is refused before the cast.
  if (*end != '\0' || v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// Words split at blanks; a word in double quotes may hold blanks ("Mountain lake").
bool SplitWords(const std::string& line, std::vector<std::string>& out) {
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      // With no closing quote the whole line is refused; words found before it stay in out.
      if (close == std::string::npos) return false;
      word = line.substr(i + 1, close - i - 1);
      // Scanning goes on right after the closing quote, so "a"b gives the two words a and b. An
      // empty pair of quotes still counts as a word.
      i = close + 1;
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    out.push_back(word);
  }
  return true;
}

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF, so a negative char has to be
  // converted first.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// Letters match by their capital codes only: 65 gives the A key, while 97 falls through to
// Key::None.
Key KeyOfVirtualCode(int code) {
  if (code >= 'A' && code <= 'Z') return LetterKey(static_cast<char>(code));
  if (code >= '0' && code <= '9') return DigitKey(code - '0');
  // 112 - 111 is 1, so 112 to 123 map to F1 to F12.
  if (code >= 112 && code <= 123) return FunctionKey(code - 111);
  switch (code) {
    case 8: return Key::Backspace;
    case 9: return Key::Tab;
    case 13: return Key::Return;
    case 16: return Key::Shift;
    case 17: return Key::Control;
    case 18: return Key::Alt;
    case 27: return Key::Escape;
    case 32: return Key::Space;
    case 33: return Key::PageUp;
    case 34: return Key::PageDown;
    case 35: return Key::End;
    case 36: return Key::Home;
    case 37: return Key::Left;
    case 38: return Key::Up;
    case 39: return Key::Right;
    case 40: return Key::Down;
    case 45: return Key::Insert;
    case 46: return Key::Delete;
    default: return Key::None;
  }
}

bool KeyOf(const std::string& name, Key& out) {
  int code = 0;
  // A number is taken as a virtual-key code before any name is tried. "5" is therefore code 5,
  // which gives Key::None; the digit key 5 is written "53".
  if (ToInt(name, code)) {
    if (code < 1 || code > 254) return false;
    out = KeyOfVirtualCode(code);
    return true;
  }
  const std::string n = Lower(name);
  if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0]))) {
    // LetterKey gets a small letter here but a capital from KeyOfVirtualCode, so it has to accept
    // both.
    out = LetterKey(n[0]);
    return true;
  }
  // A lone "f" was already taken as a letter. "f12" passes with 12, while "f13" fails the range,
  // is not in the table below either, and so makes KeyOf return false.
  if (n.size() >= 2 && n[0] == 'f' && ToInt(n.substr(1), code) && code >= 1 && code <= 12) {
    out = FunctionKey(code);
    return true;
  }
  static const std::map<std::string, Key> names = {
      {"esc", Key::Escape},      {"escape", Key::Escape},   {"left", Key::Left},        {"right", Key::Right},
      {"up", Key::Up},           {"down", Key::Down},       {"backspace", Key::Backspace}, {"bs", Key::Backspace},
      {"delete", Key::Delete},   {"del", Key::Delete},      {"enter", Key::Return},     {"return", Key::Return},
      {"space", Key::Space},     {"tab", Key::Tab},         {"home", Key::Home},        {"end", Key::End},
      {"pgup", Key::PageUp},     {"pgdn", Key::PageDown},   {"insert", Key::Insert},    {"alt", Key::Alt},
      {"shift", Key::Shift},     {"ctrl", Key::Control},
  };
  auto it = names.find(n);
  if (it == names.end()) return false;
  out = it->second;
  return true;
}

// Commands are appended to out without clearing it, and error is written only on failure. After a
// failure out still holds the commands of the earlier lines, so the caller must go by the result.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  constexpr int kMaxSide = 16384;  // as the headless window allows
  static const std::map<std::string, ScriptCommand::Kind> points = {
      {"move", ScriptCommand::Move}, {"down", ScriptCommand::Down}, {"up", ScriptCommand::Up},
      {"rdown", ScriptCommand::RDown}, {"rup", ScriptCommand::RUp}};
  static const std::map<std::string, ScriptCommand::Kind> keys = {
      {"key", ScriptCommand::Key}, {"keydown", ScriptCommand::KeyDown}, {"keyup", ScriptCommand::KeyUp}};
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before blank lines and comments are skipped, so the number matches the line in the
    // script, starting at 1.
    ++number;
    // getline removes only the line feed; without this a CRLF script would carry the carriage
    // return into error messages.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Captures by reference to report the current line and number, and returns false so that a
    // branch can report and leave in one statement.
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    };
    std::vector<std::string> w;
    if (!SplitWords(line, w)) return fail("unclosed quote");
    // The emptiness test must come first, as w[0] needs a word. A first word of "" reads as a null
    // character here and ends as an unknown command.
    if (w.empty() || w[0][0] == '#') continue;
    // The zeroed kind equals Move, the first enumerator, so each accepting branch has to set its
    // own.
    ScriptCommand c{};
    c.line = number;
    const std::string verb = Lower(w[0]);
    if (auto p = points.find(verb); p != points.end()) {
      // The word count includes the verb and is tested first, which keeps w[1] and w[2] in range.
      if (w.size() != 3 || !ToInt(w[1], c.a) || !ToInt(w[2], c.b)) return fail("expected " + verb + " X Y");
      c.kind = p->second;
    } else if (auto k = keys.find(verb); k != keys.end()) {
      if (w.size() != 2 || !KeyOf(w[1], c.key)) return fail("expected " + verb + " KEY (a code or a name)");
      c.kind = k->second;
    } else if (verb == "wheel") {
      if (w.size() != 4 || !ToInt(w[1], c.wheel) || !ToInt(w[2], c.a) || !ToInt(w[3], c.b))
        return fail("expected wheel NOTCHES X Y");
      c.kind = ScriptCommand::Wheel;
    } else if (verb == "size") {
      if (w.size() != 3 || !ToInt(w[1], c.a) || !ToInt(w[2], c.b) || c.a < 1 || c.b < 1 || c.a > kMaxSide ||
          c.b > kMaxSide)
        return fail("expected size W H (each 1 to " + std::to_string(kMaxSide) + ")");
      c.kind = ScriptCommand::Size;
    } else if (verb == "tick") {
      // The default must be set before parsing: "tick" alone gives 1, "tick 5" gives 5, and "tick
      // 0" is accepted.
      c.a = 1;
      if (w.size() > 2 || (w.size() == 2 && (!ToInt(w[1], c.a) || c.a < 0))) return fail("expected tick N");
      c.kind = ScriptCommand::Tick;
    } else if (verb == "shot") {
      if (w.size() != 2) return fail("expected shot FILE.png");
      c.kind = ScriptCommand::Shot;
      c.words = {w[1]};
    } else if (verb == "state") {
      if (w.size() != 1) return fail("state takes no arguments");
      c.kind = ScriptCommand::State;
    } else if (verb == "puzzle") {
      // The large table's puzzle names a piece count and the word large instead of a cut.
      int count = 0;
      // "puzzle Lake Basic 500 large" sets a to 500 and stores four words. The shorter form leaves
      // a at 0 and stores three, which tells the two apart. Five words that fail this test end in
      // the error below.
      if (w.size() == 5 && Lower(w[4]) == "large" && ToInt(w[3], count) && count > 0) {
        c.kind = ScriptCommand::Puzzle;
        c.a = count;
        c.words = {w[1], w[2], w[3], "large"};
      } else if (w.size() == 4) {
        c.kind = ScriptCommand::Puzzle;
        c.words = {w[1], w[2], w[3]};
      } else {
        return fail("expected puzzle NAME PACK CUT or puzzle NAME PACK COUNT large");
      }
    } else if (verb == "close") {
      if (w.size() != 1) return fail("close takes no arguments");
      c.kind = ScriptCommand::Close;
    } else if (verb == "kill") {
      if (w.size() != 1) return fail("kill takes no arguments");
      c.kind = ScriptCommand::Kill;
    } else if (verb == "focus") {
      if (w.size() != 2 || !ToInt(w[1], c.a)) return fail("expected focus 0 or focus 1");
      c.kind = ScriptCommand::Focus;
    } else {
      return fail("unknown command");
    }
    out.push_back(c);
  }
  return true;
}
