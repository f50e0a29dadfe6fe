// The scene player: a scripted scene of pictures, animations and sounds that appear and vanish at
// fixed ticks on the table frame, played when a puzzle is solved, until the menu button is clicked.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"
#include "res/picture.h"
#include "res/puzzle_picture.h"
#include "scene/scene_script.h"

class Animation;
class Display;
class PackLibrary;
class SoundSystem;

// A sound element: played once or looped at full level, stopped when hidden, released at the end.
struct SceneSound {
  bool looping = false;
  char name[16] = {};
  char packName[16] = {};
};

enum class SceneAction { Show, Hide, None };

struct SceneItem {
  int32_t counter = 0;  // ticks seen by this item
  int32_t position = 0;  // index of the time now awaited
  uint32_t timeCount = 0;
  std::vector<int32_t> times;
  int32_t nextDue = 0;
  SceneAction nextAction = SceneAction::Show;
  SceneKind kind = SceneKind::Simp;
  std::unique_ptr<Picture> picture;  // Glas, Anim, Simp, Bitm
  std::unique_ptr<SceneSound> sound;  // Wave

  // Between a show and the hide after it (a picture missing from its pack is shown but draws
  // nothing).
  bool shown = false;
};

class ScenePlayer {
 public:
  static constexpr int kPictureX = PuzzlePicture::kTableX;
  static constexpr int kPictureY = PuzzlePicture::kTableY;

  // An empty player; its pictures come from `packs` and its sounds play on `sound` (either may be
  // null: nothing is drawn or heard of it).
  ScenePlayer(PackLibrary* packs, SoundSystem* sound) : packs_(packs), sound_(sound) {}
  // Reads and parses the file; one that cannot be read gives an empty player.
  ScenePlayer(PackLibrary* packs, SoundSystem* sound, const std::string& path);
  // Destroys every item from the front; sounds are released.
  ~ScenePlayer();
  ScenePlayer(const ScenePlayer&) = delete;
  ScenePlayer& operator=(const ScenePlayer&) = delete;

  // Makes the items of a script held in memory (the file's bytes as read), each new one at the
  // front of the list.
  void Parse(std::string_view fileBytes);

  // Adds an item for `picture`, shown at tick `showAt` and never hidden, drawn just above the
  // item of the script's last command (its backdrop) and under every other.
  void AddBackdropPicture(std::unique_ptr<Picture> picture, int32_t showAt);
  // A line of text centred on `centreX` with its top at `y`, written over everything the scene
  // draws from tick `showAt` on (colour reference 0x00BBGGRR, with a black shadow).
  void AddCaption(std::string text, int centreX, int y, uint32_t colour, int32_t showAt);

  bool IsEmpty() const { return items_.empty(); }
  // The scene screen's work: a tick draws the frame pictures (the table's edges and the menu
  // button) and the items; the pointer lights the menu button. True when the scene is to end (a
  // click anywhere, Escape, Enter or Space): the caller goes back to the menu and ends this player.
  bool HandleInput(const ScreenInput& in, Display& display, std::span<Picture* const> frame, Animation* menuButton);
  // One tick of every item, in list order.
  void Tick();
  // The frame pictures and the shown items, then the flip of `display`.
  void Draw(Display& display, std::span<Picture* const> frame);

  // The items in list order: the last command of the file first.
  const std::vector<std::unique_ptr<SceneItem>>& Items() const { return items_; }

 private:
  void Perform(SceneItem& item);
  void Show(SceneItem& item);
  void Hide(SceneItem& item);

  struct Caption {
    std::string text;
    int centreX = 0, y = 0;
    uint32_t colour = 0;
    int32_t showAt = 0;
  };

  PackLibrary* packs_;
  SoundSystem* sound_;
  std::vector<std::unique_ptr<SceneItem>> items_;
  std::vector<Caption> captions_;
  int32_t ticks_ = 0;  // ticks seen by the scene
};
