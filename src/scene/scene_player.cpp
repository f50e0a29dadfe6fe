// The scene player: items made from the script, the tick rule (an action when the counter reaches
// the time awaited, shows and hides alternating), drawing in list order over the table frame, and
// the menu button that ends the scene.
#include "scene/scene_player.h"

#include <cstring>
#include <limits>
#include <new>

#include "gfx/display.h"
#include "platform/events.h"
#include "platform/text.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/masked_picture.h"
#include "res/picture.h"
#include "sound/sound_system.h"

namespace {
constexpr int kSoundLevel = 100;

// Makes the picture object for a command without loading it; Show does that. The class chosen for
// each kind must agree with the casts in Show and Draw. Returns null for a sound or when memory
// runs out, and Parse then leaves the item out.
std::unique_ptr<Picture> MakePicture(PackLibrary* packs, const SceneCommand& c) {
  switch (c.kind) {
    case SceneKind::Glas: return std::unique_ptr<Picture>(new (std::nothrow) GlassPicture(packs, c.name, c.packName));
    case SceneKind::Anim: return std::unique_ptr<Picture>(new (std::nothrow) Animation(packs, c.name, c.packName));
    case SceneKind::Simp: return std::unique_ptr<Picture>(new (std::nothrow) Picture(packs, c.name, c.packName));
    case SceneKind::Bitm: return std::unique_ptr<Picture>(new (std::nothrow) MaskedPicture(packs, c.name, c.packName));
    case SceneKind::Wave: break;
  }
  return nullptr;
}
}  // namespace

// When the file cannot be read the player simply has no items; ticks, captions and input work as
// usual.
ScenePlayer::ScenePlayer(PackLibrary* packs, SoundSystem* sound, const std::string& path) : ScenePlayer(packs, sound) {
  std::string bytes;
  if (ReadSceneFile(path, bytes)) Parse(bytes);
}

// Releases the sound of each item, whether or not it was ever played, so the sound system must
// outlive the player. The names passed to Release belong to the item, which therefore goes last.
ScenePlayer::~ScenePlayer() {
  for (std::unique_ptr<SceneItem>& item : items_) {
    item->picture.reset();
    if (item->sound && sound_) sound_->Release(item->sound->name, item->sound->packName);
    item.reset();
  }
}

// Builds the new items first and then joins them to the present list, so it may be called again.
// Commands A, B with an older item X give the list B, A, X: B is drawn first and lies behind the
// others. An item that cannot be allocated is skipped, and the rest of the scene still plays.
void ScenePlayer::Parse(std::string_view fileBytes) {
  std::vector<SceneCommand> commands = ParseSceneScript(fileBytes);
  std::vector<std::unique_ptr<SceneItem>> made;
  made.reserve(commands.size());
  for (SceneCommand& c : commands) {
    auto item = std::unique_ptr<SceneItem>(new (std::nothrow) SceneItem);
    if (!item) continue;
    item->kind = c.kind;
    if (c.kind == SceneKind::Wave) {
      item->sound.reset(new (std::nothrow) SceneSound);
      if (!item->sound) continue;
      item->sound->looping = c.looping;
      // The size is that of the destination, so the command's arrays must be at least as large as
      // the item's.
      std::memcpy(item->sound->name, c.name, sizeof item->sound->name);
      std::memcpy(item->sound->packName, c.packName, sizeof item->sound->packName);
    } else {
      item->picture = MakePicture(packs_, c);
      if (!item->picture) continue;
    }
    item->times = std::move(c.times);
    // Counted from the item's own list, since c.times has just been moved from.
    item->timeCount = static_cast<uint32_t>(item->times.size());
    // An item without times never acts.
    if (item->timeCount > 0) {
      item->nextDue = item->times[0];
    } else {
      item->nextAction = SceneAction::None;
    }
    made.push_back(std::move(item));
  }
  // Each new item goes to the front: the list runs from the file's last command to its first.
  std::vector<std::unique_ptr<SceneItem>> list;
  list.reserve(made.size() + items_.size());
  for (auto it = made.rbegin(); it != made.rend(); ++it) list.push_back(std::move(*it));
  for (std::unique_ptr<SceneItem>& older : items_) list.push_back(std::move(older));
  items_ = std::move(list);
}

// Takes ownership of the picture and gives it a single time, so once shown it is never hidden.
// Call it after Parse: items parsed later go in front of it in the list and would be drawn beneath
// it. Of two pictures added this way, the later one takes the second place and lies under the
// earlier.
void ScenePlayer::AddBackdropPicture(std::unique_ptr<Picture> picture, int32_t showAt) {
  if (!picture) return;
  auto item = std::unique_ptr<SceneItem>(new (std::nothrow) SceneItem);
  if (!item) return;
  item->kind = SceneKind::Simp;
  item->picture = std::move(picture);
  item->times = {showAt};
  item->timeCount = 1;
  item->nextDue = showAt;
  // The list is drawn from its front: the backdrop first, then this.
  items_.insert(items_.begin() + (items_.empty() ? 0 : 1), std::move(item));
}

// Captions are drawn over all items, in the order they were added. They have no time to disappear:
// one with showAt 30 appears with the 31st tick and stays until the scene ends.
void ScenePlayer::AddCaption(std::string text, int centreX, int y, uint32_t colour, int32_t showAt) {
  captions_.push_back({std::move(text), centreX, y, colour, showAt});
}

void ScenePlayer::Show(SceneItem& item) {
  item.shown = true;
  switch (item.kind) {
    case SceneKind::Anim: {
      // This cast is valid because MakePicture creates an Animation for exactly this kind.
      auto& a = static_cast<Animation&>(*item.picture);
      a.Load();
      a.MoveAllBy(kPictureX, kPictureY);
      break;
    }
    case SceneKind::Bitm: {
      auto& m = static_cast<MaskedPicture&>(*item.picture);
      m.Load();
      m.SetDrawOffset(kPictureX, kPictureY);
      break;
    }
    case SceneKind::Glas:
    case SceneKind::Simp:
      // Pictures from AddBackdropPicture come this way too, as they are given the kind Simp.
      item.picture->Load();
      item.picture->MoveBy(kPictureX, kPictureY);
      break;
    case SceneKind::Wave:
      // Without a sound system the item still runs through its times, silently.
      if (!sound_) break;
      if (item.sound->looping) {
        sound_->PlayLooped(item.sound->name, item.sound->packName, kSoundLevel);
      } else {
        sound_->PlayOnce(item.sound->name, item.sound->packName, kSoundLevel);
      }
      break;
  }
}

// Keeps the picture object and the sound's names, so that a later Show can load or play the item
// again.
void ScenePlayer::Hide(SceneItem& item) {
  item.shown = false;
  if (item.kind == SceneKind::Wave) {
    if (sound_) sound_->Stop(item.sound->name, item.sound->packName);
  } else {
    item.picture->Unload();
  }
}

// Carries out the action due and sets up the next. With Show first and the times 0, 50, 80, the
// item appears at 0, goes at 50, returns at 80 and then stays, as no time is left. Tick must not
// call this with the action None, which would be taken as a Hide.
void ScenePlayer::Perform(SceneItem& item) {
  if (item.nextAction == SceneAction::Show) {
    Show(item);
  } else {
    Hide(item);
  }
  ++item.position;
  if (static_cast<uint32_t>(item.position) < item.timeCount) {
    item.nextDue = item.times[static_cast<size_t>(item.position)];
    item.nextAction = item.nextAction == SceneAction::Show ? SceneAction::Hide : SceneAction::Show;
  } else {
    item.nextAction = SceneAction::None;
  }
}

void ScenePlayer::Tick() {
  // Counted before the items act, so the Draw that follows sees this tick included. Resting at the
  // largest value keeps captions visible, where a wrap to negative would hide them.
  if (ticks_ < std::numeric_limits<int32_t>::max()) ++ticks_;
  for (std::unique_ptr<SceneItem>& item : items_) {
    // The test is for equality and an item acts at most once a tick, so its times must rise
    // strictly. With 5, 5 the second is never met: the counter is already 6 at the next tick, and
    // the item stays shown.
    if (item->nextAction != SceneAction::None && item->counter == item->nextDue) Perform(*item);
    // Years of ticks would overflow: the counter rests at its largest value instead.
    if (item->counter < std::numeric_limits<int32_t>::max()) ++item->counter;
  }
}

void ScenePlayer::Draw(Display& display, std::span<Picture* const> frame) {
  // The frame is drawn first, so the scene's items cover it where they overlap; null entries are
  // allowed.
  for (Picture* p : frame) {
    if (p) p->Draw(display.Target());
  }
  for (std::unique_ptr<SceneItem>& item : items_) {
    if (!item->picture) continue;
    // The shown flag is not consulted: Draw is also called on pictures not yet loaded or already
    // unloaded, and must cope with that state.
    item->picture->Draw(display.Target());
    // An animation moves on by one frame for each call of Draw, so its speed depends on drawing
    // exactly once a tick.
    if (item->kind == SceneKind::Anim) static_cast<Animation&>(*item->picture).NextFrame();
  }
  for (const Caption& c : captions_) {
    // The tick that shows an item at time t is the scene's (t + 1)-th.
    if (ticks_ <= c.showAt) continue;
    const TextExtent size = display.Fonts().Measure(c.text.c_str(), nullptr);
    display.SetTextBackMode(1);
    // Half the measured width is taken off the centre: a text 121 wide centred on 320 starts at
    // 320 - 60 = 260.
    display.DrawShadowText(c.centreX - size.width / 2, c.y, c.text.c_str(), c.colour, 0);
  }
  // Flipped once, after frame, items and captions are all in place.
  display.Flip();
}

// Returns true when the scene should end; stopping is left to the caller. Time passes only through
// Tick events, and only they draw.
bool ScenePlayer::HandleInput(const ScreenInput& in, Display& display, std::span<Picture* const> frame, Animation* menuButton) {
  switch (in.event.type) {
    case EventType::Tick:
      Tick();
      Draw(display, frame);
      return false;
    case EventType::PointerMove:
      // This just picks the button's frame, 1 under the pointer and 0 elsewhere; the change is not
      // visible before a later Draw.
      if (menuButton) menuButton->SetFrame(menuButton->HitTest(in.x, in.y) ? 1 : 0);
      return false;
    case EventType::ButtonUp:
      return in.event.button == MouseButton::Left;  // a click anywhere ends the scene, as the menu button does
    case EventType::KeyUp:
      return in.event.key == Key::Escape || in.event.key == Key::Return || in.event.key == Key::Space;
    default:
      return false;
  }
}
