// libFuzzer target: a scene script of any bytes is parsed, made into a player and ticked, so that
// every name, count and time the parser hands on is used the way the game uses it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scene/scene_player.h"
#include "scene/scene_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > scene_limits::kMaxFileBytes) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  unsigned sum = 0;
  for (const SceneCommand& c : ParseSceneScript(file)) {
    // Both names must end within their fields.
    sum += static_cast<unsigned>(strnlen(c.name, sizeof c.name) + strnlen(c.packName, sizeof c.packName));
    if (c.name[sizeof c.name - 1] || c.packName[sizeof c.packName - 1]) __builtin_trap();
    if (c.times.size() > scene_limits::kMaxTimes) __builtin_trap();
    for (int32_t t : c.times) sum += static_cast<unsigned>(t);
  }
  // With no pack library nothing loads or plays, but every item still acts on its times.
  ScenePlayer player(nullptr, nullptr);
  player.Parse(file);
  if (player.Items().size() > scene_limits::kMaxItems) __builtin_trap();
  for (int tick = 0; tick < 40; ++tick) player.Tick();
  for (const auto& item : player.Items()) sum += static_cast<unsigned>(item->position);
  volatile unsigned sink = sum;
  (void)sink;
  return 0;
}
