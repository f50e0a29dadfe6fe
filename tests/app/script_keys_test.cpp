// The scripted driver's keys: names and the virtual-key codes scripts have always used both become
// the game's keys; a code the game has no key for is accepted and does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script.h"

namespace {
// Checks the two stages of reading a script: KeyOf turns one word into a key, and ParseScript
// turns whole lines into commands that carry keys, words and numbers. KeyOf's return value says
// whether the word is acceptable, while the key it writes may still be None, so the tests check
// both.
TEST(ScriptKeys, NamesAndCodesGiveTheSameKeys) {
  struct Case {
    const char* name;
    const char* code;
    Key key;
  } cases[] = {
      {"esc", "27", Key::Escape},     {"a", "65", Key::A},          {"Z", "90", Key::Z},
      {"f1", "112", Key::F1},         {"f12", "123", Key::F12},     {"left", "37", Key::Left},
      {"down", "40", Key::Down},      {"pgdn", "34", Key::PageDown}, {"backspace", "8", Key::Backspace},
      {"delete", "46", Key::Delete},  {"enter", "13", Key::Return}, {"space", "32", Key::Space},
      {"alt", "18", Key::Alt},        {"shift", "16", Key::Shift},  {"ctrl", "17", Key::Control},
  };
  for (const Case& c : cases) {
    // Both start as None, which no case expects, so a KeyOf that returned true without writing a
    // key would fail below.
    Key byName = Key::None, byCode = Key::None;
    EXPECT_TRUE(KeyOf(c.name, byName)) << c.name;
    EXPECT_TRUE(KeyOf(c.code, byCode)) << c.code;
    EXPECT_EQ(byName, c.key) << c.name;
    EXPECT_EQ(byCode, c.key) << c.code;
  }
  // Digits go by code: a lone "3" is the code 3, which names no key of the game.
  Key k = Key::A;
  EXPECT_TRUE(KeyOf("51", k));
  EXPECT_EQ(k, Key::Digit3);
  // k still holds Digit3 here, so reading None proves that KeyOf overwrites it for a code without
  // a key.
  EXPECT_TRUE(KeyOf("3", k));
  EXPECT_EQ(k, Key::None);
  EXPECT_TRUE(KeyOf("96", k));  // the keypad's 0
  EXPECT_EQ(k, Key::None);
  // Refused outright, unlike 3 and 96: numbers outside the accepted codes, unknown names, a name
  // with extra letters and the empty word.
  for (const char* bad : {"0", "255", "-27", "f13", "escapee", ""}) EXPECT_FALSE(KeyOf(bad, k)) << bad;
}

TEST(ScriptKeys, KeyCommandsCarryTheirKeyAndBadOnesNameTheirLine) {
  std::vector<ScriptCommand> script;
  std::string error;
  // Five lines give four commands, as the comment line adds none. Code 86 and the name v both mean
  // Key::V.
  ASSERT_TRUE(ParseScript("key esc\nkeydown 86\n# a comment\nkeyup v\nkey 3\n", script, error)) << error;
  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[0].kind, ScriptCommand::Key);
  EXPECT_EQ(script[0].key, Key::Escape);
  EXPECT_EQ(script[1].kind, ScriptCommand::KeyDown);
  EXPECT_EQ(script[1].key, Key::V);
  EXPECT_EQ(script[2].key, Key::V);
  EXPECT_EQ(script[3].key, Key::None);
  EXPECT_FALSE(ParseScript("tick 2\nkey nothing\n", script, error));
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // message begins with the line number.
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(ScriptKeys, PuzzleCommandsOfBothTables) {
  std::vector<ScriptCommand> script;
  std::string error;
  // Quotes keep a name with a space as one word. The size word comes out in lower case, but the
  // picture's name keeps its capital.
  ASSERT_TRUE(ParseScript("puzzle \"Coral reef\" tessaro.yav 8x6\npuzzle Dunes tessaro.yav 500 LARGE\n", script, error))
      << error;
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].words, (std::vector<std::string>{"Coral reef", "tessaro.yav", "8x6"}));
  EXPECT_EQ(script[1].words, (std::vector<std::string>{"Dunes", "tessaro.yav", "500", "large"}));
  EXPECT_EQ(script[1].a, 500);
  // In turn: a count that is no number, an unknown size word, a negative count, and too few words.
  for (const char* bad : {"puzzle Dunes tessaro.yav many large\n", "puzzle Dunes tessaro.yav 500 big\n",
                          "puzzle Dunes tessaro.yav -5 large\n", "puzzle Dunes\n"})
    EXPECT_FALSE(ParseScript(bad, script, error)) << bad;
}
}  // namespace
