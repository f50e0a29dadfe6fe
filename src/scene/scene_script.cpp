// Scene script parsing. A command line is read the way the pattern "%4c %s %d" reads it: exactly
// four characters, a word, a decimal count; whatever a line leaves out keeps the value of the line
// before. Every field has a fixed size, so nothing in the file can write past one.
#include "scene/scene_script.h"

#include <cstring>
#include <limits>

#include "pack/pack.h"
#include "platform/files.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void SkipBlanks(std::string_view line, size_t& i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
}

// A decimal integer with an optional sign, as "%d" reads it; values beyond 32 bits are clamped.
bool ReadInteger(std::string_view line, size_t& i, int32_t& out) {
  SkipBlanks(line, i);
  size_t j = i;
  bool negative = false;
  if (j < line.size() && (line[j] == '+' || line[j] == '-')) negative = line[j++] == '-';
  if (j >= line.size() || line[j] < '0' || line[j] > '9') return false;
  int64_t value = 0;
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; j < line.size() && line[j] >= '0' && line[j] <= '9'; ++j) {
    if (value < kLimit) value = value * 10 + (line[j] - '0');
  }
  if (value > kLimit) value = kLimit;
  value = negative ? -value : value;
  if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  out = static_cast<int32_t>(value);
  i = j;
  return true;
}

struct LineFields {
  char tag[4] = {};
  char name[16] = {};
  int32_t count = 0;
};

// The fields a command line supplies replace those of the line before; scanning stops at the
// first field the line does not hold.
void ScanCommandLine(std::string_view line, LineFields& f) {
  if (line.empty()) return;
  size_t i = 0;
  for (; i < 4 && i < line.size(); ++i) f.tag[i] = line[i];
  SkipBlanks(line, i);
  if (i >= line.size()) return;
  size_t start = i;
  while (i < line.size() && !IsBlank(line[i])) ++i;
  const size_t length = i - start;
  std::memset(f.name, 0, sizeof f.name);
  // An overlong word does not fit the field: it is refused, not cut to some other name.
  if (length < sizeof f.name) std::memcpy(f.name, line.data() + start, length);
  int32_t count = 0;
  if (ReadInteger(line, i, count)) f.count = count;
}

bool TagIs(const char (&tag)[4], const char* text) { return std::memcmp(tag, text, 4) == 0; }

// The kind a media tag makes; false for "arc0" and unknown tags.
bool MediaKind(const char (&tag)[4], SceneKind& kind, bool& looping) {
  looping = false;
  if (TagIs(tag, "gla0")) kind = SceneKind::Glas;
  else if (TagIs(tag, "fon0")) kind = SceneKind::Simp;
  else if (TagIs(tag, "ani0")) kind = SceneKind::Anim;
  else if (TagIs(tag, "bitm")) kind = SceneKind::Bitm;
  else if (TagIs(tag, "wave")) kind = SceneKind::Wave;
  else if (TagIs(tag, "wavc")) kind = SceneKind::Wave, looping = true;
  else return false;
  return true;
}

// The position after a line end at `cr`: the carriage return and one line feed right after it.
size_t AfterLineEnd(std::string_view text, size_t cr) {
  size_t next = cr + 1;
  if (next < text.size() && text[next] == '\n') ++next;
  return next;
}

}  // namespace

std::vector<SceneCommand> ParseSceneScript(std::string_view file) {
  std::vector<SceneCommand> out;
  if (file.empty()) return out;
  // The last byte gives way to the terminator, and the text ends at the first NUL.
  std::string_view text = file.substr(0, file.size() - 1);
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);

  LineFields fields;
  char packName[16] = {};
  size_t pos = 0;
  for (;;) {
    const size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) break;  // a line without its carriage return is ignored
    ScanCommandLine(text.substr(pos, cr - pos), fields);
    pos = AfterLineEnd(text, cr);

    SceneKind kind;
    bool looping = false;
    if (TagIs(fields.tag, "arc0")) {
      std::memset(packName, 0, sizeof packName);
      if (IsPlainName(fields.name)) std::memcpy(packName, fields.name, sizeof packName);
      continue;
    }
    if (!MediaKind(fields.tag, kind, looping)) continue;

    const size_t timesEnd = text.find('\r', pos);
    if (timesEnd == std::string_view::npos) break;  // the times line is ignored, and with it the command
    const std::string_view timesLine = text.substr(pos, timesEnd - pos);
    pos = AfterLineEnd(text, timesEnd);
    if (!IsPlainName(fields.name) || out.size() >= scene_limits::kMaxItems) continue;

    SceneCommand c;
    c.kind = kind;
    c.looping = looping;
    std::memcpy(c.name, fields.name, sizeof c.name);
    std::memcpy(c.packName, packName, sizeof c.packName);
    const size_t wanted = fields.count > 0 ? static_cast<size_t>(fields.count) : 0;
    const size_t count = wanted < scene_limits::kMaxTimes ? wanted : scene_limits::kMaxTimes;
    c.times.reserve(count);
    size_t i = 0;
    int32_t t = 0;
    // A line with fewer times than its count gives only the times it holds.
    while (c.times.size() < count && ReadInteger(timesLine, i, t)) c.times.push_back(t);
    out.push_back(std::move(c));
  }
  return out;
}

bool ReadSceneFile(const std::string& path, std::string& out) {
  return ReadWholeFile(path, scene_limits::kMaxFileBytes, out);
}

std::string FindSceneFile(const std::string& dataFolder, const char* puzzleName) {
  // Only the game's own data: a file of that name in whatever folder the game was started from is
  // not the game's to play.
  if (dataFolder.empty() || !IsPlainName(puzzleName)) return {};
  const std::string path = dataFolder + puzzleName + ".scn";
  return FileExists(path) ? path : std::string();
}
