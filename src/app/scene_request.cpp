// The scene request: the puzzle is solved; play the scene named after its picture, or, for a
// picture without one (a player's own photo, a pack of the player's), the default celebration.
// The scene screen plays it until its menu button is clicked.
#include "app/scene_request.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "app/puzzle_app.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "puzzle/progress.h"
#include "puzzle/puzzle_table.h"
#include "res/animation.h"
#include "res/picture.h"
#include "scene/scene_player.h"
#include "scene/scene_script.h"

namespace {
// The default celebration's script in the scene pack, as tools/scene_content makes it: the night,
// the banner, the fireworks and the music of the built-in scenes, with a gilded frame round a
// window of half the picture's size and a plaque under it (scene coordinates).
constexpr const char* kScenePack = "fest";
constexpr const char* kDefaultScript = "celebrate";
constexpr int kWindowX = 188, kWindowY = 124, kWindowW = 376, kWindowH = 282;
constexpr int kPlaqueTextY = kWindowY + kWindowH + 22 + 11;
constexpr int32_t kPictureAt = 8;  // the frame's tick
constexpr int32_t kTimeAt = 30;    // the plaque's tick
constexpr uint32_t kBannerGold = 0x0085E0FF;  // colour reference of the banner's lettering

// The puzzle's picture at half its size, every second pixel of every second row, in the frame's
// window.
class HalfPicture : public Picture {
 public:
  using Picture::Picture;
  ~HalfPicture() override { HalfPicture::Unload(); }

  void Load() override {
    if (loaded) return;
    Picture::Load();
    if (!loaded) return;
    const Placement whole = *placement;
    const int w = std::min(whole.width / 2, kWindowW), h = std::min(whole.height / 2, kWindowH);
    half_.reset(w > 0 && h > 0 ? new (std::nothrow) uint8_t[static_cast<size_t>(w) * h] : nullptr);
    if (!half_) {
      Picture::Unload();
      return;
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        half_[static_cast<size_t>(y) * w + x] = pixels[static_cast<size_t>(2 * y) * whole.width + 2 * x];
    // Centred in the window when the picture is smaller than the puzzle pictures are.
    own_ = Placement{kWindowX + (kWindowW - w) / 2, kWindowY + (kWindowH - h) / 2, 0, 0, w, h};
    placement = &own_;
    pixels = half_.get();
  }

  void Unload() override {
    if (!loaded) return;
    Picture::Unload();
    half_.reset();
  }

 private:
  std::unique_ptr<uint8_t[]> half_;
  Placement own_{};
};

// The default celebration of the puzzle on the table, or null when the game has no scene pack.
std::unique_ptr<ScenePlayer> DefaultCelebration(PuzzleApp& app) {
  const PuzzleTable& table = app.table();
  PackLibrary* library = &app.packs();
  Pack* pack = library->GetPack(kScenePack);
  uint32_t tag = 0, size = 0;
  const uint8_t* script = pack ? pack->GetEntry(kDefaultScript, tag, &size) : nullptr;
  if (!script) return nullptr;
  std::unique_ptr<ScenePlayer> scene(new (std::nothrow) ScenePlayer(library, &app.sound()));
  if (scene) scene->Parse(std::string_view(reinterpret_cast<const char*>(script), size));
  pack->ReleaseEntry(kDefaultScript);
  if (!scene || scene->IsEmpty()) return nullptr;
  scene->AddBackdropPicture(
      std::unique_ptr<Picture>(new (std::nothrow) HalfPicture(library, table.PuzzleName(), table.PuzzlePack())),
                            kPictureAt);
  scene->AddCaption("Solved in " + PlayedText(table.PlayedMs()), ScenePlayer::kPictureX + kWindowX + kWindowW / 2,
                    ScenePlayer::kPictureY + kPlaqueTextY, kBannerGold, kTimeAt);
  return scene;
}
}  // namespace

SceneScreen::SceneScreen(PuzzleApp& app, const std::string& gameFolder) : app_(app), gameFolder_(gameFolder) {}
SceneScreen::~SceneScreen() = default;

void SceneScreen::Play() {
  PuzzleTable& table = app_.table();
  const std::string path = FindSceneFile(gameFolder_, table.PuzzleName());
  // Made before the puzzle goes: the default celebration shows its picture and its time.
  std::unique_ptr<ScenePlayer> scene;
  if (!path.empty())
    scene.reset(new (std::nothrow) ScenePlayer(&app_.packs(), &app_.sound(), path));
  else if (table.HasPuzzle())
    scene = DefaultCelebration(app_);
  if (path.empty() && !scene) return;
  table.DiscardPuzzle();
  // A second request while a scene plays starts it over instead of leaking the first.
  Destroy();
  player_ = std::move(scene);
  if (player_ && !player_->IsEmpty()) {
    app_.GoTo(Screen::Scene);
    return;
  }
  Destroy();
  app_.EnterMainMenu();
}

void SceneScreen::Handle(const ScreenInput& in) {
  ScenePlayer* scene = player_.get();
  if (!scene) return;
  ResourceSet& r = app_.res();
  Picture* const frame[] = {r.rf, r.lf, r.bf, r.tf, r.knopka};
  if (scene->HandleInput(in, app_.TableDisplay(), frame, r.knopka)) {
    app_.EnterMainMenu();
    app_.SetCursor(Cursor::Wait);
    Destroy();
    app_.SetCursor(Cursor::Arrow);
  }
}

void SceneScreen::Destroy() { player_.reset(); }

void PlaySceneRequest(PuzzleApp& app) { app.scenes().Play(); }
