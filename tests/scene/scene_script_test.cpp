// Scene script parsing: line ends, the dropped last byte, fields kept from the line before, and
// the names, counts and times a file may not push past their limits.
#include "scene/scene_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "kind name pack times" per command, joined by " | ".
std::string Summary(const std::string& file) {
  std::string out;
  for (const SceneCommand& c : ParseSceneScript(file)) {
    // The command's kind, cast to int, indexes this table, so its order has to follow the enum's;
    // otherwise the printed names would no longer match the kinds.
    static const char* const kinds[] = {"Glas", "Anim", "Simp", "Bitm", "Wave"};
    if (!out.empty()) out += " | ";
    out += kinds[static_cast<int>(c.kind)];
    if (c.looping) out += "(loop)";
    // A command without a pack prints "-", which keeps the fields in fixed places: "Glas g - 0"
    // reads as kind, name, no pack and the single time 0.
    out += std::string(" ") + c.name + " " + (c.packName[0] ? c.packName : "-");
    for (int32_t t : c.times) {
      out += ' ';
      out += std::to_string(t);
    }
  }
  return out;
}

// Each row sends one file through Summary, so a single string comparison checks the number of
// commands, their order and their fields together.
TEST(SceneScript, ReadsCommandsAsTheirLinesGiveThem) {
  struct Case {
    const char* what;
    std::string file;
    std::string expected;
  };
  // The last byte of a file is dropped before its lines are read. After "7\r\n" the "\r" remains
  // and still ends the line; after "7\r" nothing ends it, and the command that needs that times
  // line is lost. The row with a NUL gives its length, 27, because a string built from the literal
  // alone would stop at the NUL and not hold the second command.
  const Case cases[] = {
      {"every media tag, the pack from the arc0 before it",
       "gla0 g 1\r\n0\r\narc0 pk 0\r\nfon0 f 1\r\n1\r\nani0 a 1\r\n2\r\nbitm b 1\r\n3\r\nwave w 1\r\n4\r\nwavc c 1\r\n5\r\n",
       "Glas g - 0 | Simp f pk 1 | Anim a pk 2 | Bitm b pk 3 | Wave w pk 4 | Wave(loop) c pk 5"},
      {"carriage return alone reads like carriage return and line feed",
       "arc0 pk 0\rgla0 g 2\r0 30\rfon0 f 1\r7\r\n", "Glas g pk 0 30 | Simp f pk 7"},
      {"a file ending in a carriage return alone loses its last line", "gla0 g 1\r0\rfon0 f 1\r7\r",
       "Glas g - 0"},
      {"the last byte goes even when it is no line end", "gla0 g 1\r0\rx", "Glas g - 0"},
      {"fields missing at the end come from the line before", "gla0 g 2\r\n1 2\r\nfon0\r\n3 4\r\nani0 a\r\n5 6\r\n",
       "Glas g - 1 2 | Simp g - 3 4 | Anim a - 5 6"},
      {"an empty line repeats the command before it", "gla0 g 1\r\n9\r\n\r\n8\r\n", "Glas g - 9 | Glas g - 8"},
      {"four characters make the tag, blanks and all", "gla0g 1\r\n0\r\n gla0 h 1\r\n1\r\n", "Glas g - 0"},
      {"unknown tags and their counts are passed over", "note x 1\r\n0\r\ngla0 g 1\r\n2\r\n", "Glas g - 2"},
      {"a count above the times present gives the times present", "gla0 g 5\r\n4 8\r\n", "Glas g - 4 8"},
      {"a times line holds at most its count", "gla0 g 2\r\n4 8 12\r\n", "Glas g - 4 8"},
      {"a negative count gives no times", "gla0 g -3\r\n4 8\r\n", "Glas g -"},
      {"negative and huge times are kept, clamped to 32 bits", "gla0 g 3\r\n-5 99999999999 +7\r\n",
       "Glas g - -5 2147483647 7"},
      {"a media command without a line end on its times line is dropped", "gla0 g 1\r\n0", ""},
      {"the text ends at a NUL", std::string("gla0 g 1\r\n0\r\n\0fon0 f 1\r\n1\r\n", 27), "Glas g - 0"},
      {"a name of 15 characters is kept", "gla0 abcdefghijklmno 1\r\n0\r\n", "Glas abcdefghijklmno - 0"},
      {"a name of 16 is refused, and its times line passed over", "gla0 abcdefghijklmnop 1\r\n0\r\nfon0 f 1\r\n1\r\n",
       "Simp f - 1"},
      {"an overlong pack name leaves no pack", "arc0 pk 0\r\narc0 abcdefghijklmnop 0\r\ngla0 g 1\r\n0\r\n", "Glas g - 0"},
      {"names that leave the folder are refused", "arc0 ../pk 0\r\ngla0 a/b 1\r\n0\r\nfon0 .. 1\r\n1\r\nani0 a 1\r\n2\r\n",
       "Anim a - 2"},
      {"an empty file and a lone byte give nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Summary(c.file), c.expected) << c.what;
  // The lone byte is the one dropped, so even a line end gives no command.
  EXPECT_EQ(Summary("\r"), "");
}

TEST(SceneScript, CountsAndItemsAreCapped) {
  std::string many;
  // Ten commands above the cap: the surplus is cut off, and the commands before it are kept.
  for (size_t i = 0; i < scene_limits::kMaxItems + 10; ++i) many += "gla0 g 1\r\n0\r\n";
  EXPECT_EQ(ParseSceneScript(many).size(), scene_limits::kMaxItems);

  std::string times;
  // Each time equals its own index, so the last one kept tells which were dropped: kMaxTimes - 1
  // at the back means the ten beyond the cap went.
  for (size_t i = 0; i < scene_limits::kMaxTimes + 10; ++i) times += std::to_string(i) + " ";
  // The count is the largest signed 32-bit value, so the cap ends the list here and not the count.
  const auto commands = ParseSceneScript("gla0 g 2147483647\r\n" + times + "\r\n");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].times.size(), scene_limits::kMaxTimes);
  EXPECT_EQ(commands[0].times.back(), static_cast<int32_t>(scene_limits::kMaxTimes - 1));
}

}  // namespace
