// The scene script: an 8-bit text of command lines ("tag name count"), each media command followed
// by a line of tick times. Parsing yields the commands in file order; the player makes the items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SceneKind { Glas, Anim, Simp, Bitm, Wave };

struct SceneCommand {
  SceneKind kind = SceneKind::Simp;
  bool looping = false;  // "wavc"
  char name[16] = {};
  char packName[16] = {};
  std::vector<int32_t> times;
};

// Limits on what a script may ask of us: a larger file is refused, further commands and times are
// left out.
namespace scene_limits {
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr size_t kMaxItems = 1024;
constexpr size_t kMaxTimes = 4096;
}  // namespace scene_limits

// Parses the whole file as read: its last byte is dropped first, and the text ends at a NUL. A name
// longer than 15 characters, or one that could reach outside the game's folder, is refused: such an
// "arc0" leaves the pack name empty, such a media command makes no item (its times line is still
// passed over).
std::vector<SceneCommand> ParseSceneScript(std::string_view file);

// Reads a scene file whole; false when it cannot be read or exceeds the size limit.
bool ReadSceneFile(const std::string& path, std::string& out);

// The scene file of a puzzle: "<name>.scn" in the game's data folder (with its trailing '/'), never
// the current directory. Empty when there is none or the name is not a plain file name.
std::string FindSceneFile(const std::string& dataFolder, const char* puzzleName);
