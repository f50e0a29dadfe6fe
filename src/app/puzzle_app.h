// The game object: owns the resource set, the table (src/puzzle), the settings of a new puzzle,
// the resume slot and every screen, hands each screen the services it works with, and routes the
// input to the active one.
#pragma once

#include <cstdint>
#include <memory>

#include "app/felt_play_screen.h"
#include "app/resume_slot.h"
#include "app/scene_request.h"
#include "felt/felt_state.h"
#include "app/screens.h"
#include "canvas/canvas.h"
#include "canvas/classic_compositor.h"
#include "pack/pack_library.h"
#include "platform/events.h"
#include "platform/random.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/play_screen.h"
#include "puzzle/puzzle_table.h"
#include "res/full_colour_picture.h"
#include "res/picture_previews.h"
#include "res/table_layer.h"
#include "sound/sound_system.h"
#include "ui/help_screen.h"
#include "ui/key_focus.h"
#include "ui/information_screen.h"
#include "ui/main_menu.h"
#include "ui/new_puzzle_dialog.h"
#include "ui/open_dialog.h"
#include "ui/options_screen.h"
#include "ui/photo_import_screen.h"
#include "ui/replace_question.h"
#include "ui/resource_set.h"
#include "ui/save_dialog.h"
#include "ui/screen.h"

class Display;
class GlassPicture;
struct Progress;

// What start-up hands the game object: the folders and the backend. The game object makes its
// display, the pack library on the folders and the sound system on the library, and owns them.
struct GameServices {
  GameFolders files;
  Backend* backend = nullptr;  // the window, cursor and audio device; none in tests of the model
};

// What the event loop knows of the window and the pointer.
struct WindowState {
  // The pointer at the last move taken while the display was there, in table pixels.
  int32_t pointerX = 0;
  int32_t pointerY = 0;
  // From the loss of the focus until the display has been made again; no screen sees input.
  bool displayLost = false;
  // A screen asked to end the game: the loop closes the window after the event at hand.
  bool closeRequested = false;
  // The loop last told the backend that it wants ticks.
  bool ticking = true;
  // The table is on screen and the time played runs on the clock from playClockMs.
  bool playClock = false;
  uint64_t playClockMs = 0;
  // Frames between ticks while the pointer drags: when one was last presented, and whether a
  // move waits for the display's next refresh.
  uint64_t lastFrameMs = 0;
  bool framePending = false;
};

class PuzzleApp : public PlayHost, public ui::ScreenHost, public ui::LargeTableStarter {
 public:
  static constexpr int kThumbWidth = picture_previews::kPreviewWidth;
  static constexpr int kThumbHeight = picture_previews::kPreviewHeight;

  explicit PuzzleApp(const GameServices& services);
  ~PuzzleApp() override;
  PuzzleApp(const PuzzleApp&) = delete;
  PuzzleApp& operator=(const PuzzleApp&) = delete;

  void Init();
  void LoadResources();
  // Destroys the resource set (end of the game object's life, and tests).
  void DestroyResources();
  void Shutdown();

  // What DrawTable draws from: the kept table layer's part (the frame images, the Menu text, the
  // table's layer version), then all of it with the table's top version. A screen that draws
  // over the table keeps its whole frame under TableFrameKey and what it adds.
  LayerKey TableLayerKey();

  // The screens' host.
  void GoTo(Screen next) override;
  void Open(Screen next) override;
  Screen Current() const override { return screen_; }
  void DrawTable() override;
  LayerKey TableFrameKey() override;
  void EnterMainMenu() override;
  void LeaveMainMenu() override;
  void ResetButtons() override;
  bool MenusOpen() const override { return menusOpen_; }
  const uint16_t* Thumbnail() const override { return thumbnail_.get(); }
  void ForgetKeptPuzzle() override;
  void NoteTableSaved() override;
  bool HasUnsavedMoves() const override;
  // Ends the game once the event at hand is handled (the screen has made Idle active first).
  void RequestClose() override { window_.closeRequested = true; }
  void SetCursor(Cursor c) override {
    if (services_.backend) services_.backend->SetCursor(c);
  }
  // Holds the large table's save until its own play screen takes it.
  LoadFailure OpenLargeSave(const std::string& path) override;
  // The large table's state opened last, with its picture; null when none is held.
  const felt::State* largeTable() const { return largeHeld_ ? &largeTable_ : nullptr; }
  const FullColourPicture& largePicture() const { return largePicture_; }
  bool PreparePhoto(const std::string& file, const std::string& title) override {
    return photoImport_.Prepare(file, title);
  }
  const photos::PhotoStore* Photos() const override;
  // The backend start-up was given, or none.
  Backend* backend() const { return services_.backend; }

  // What the play screen asks of the screens around it.
  Display& TableDisplay() override { return display_; }
  Animation* MenuButton() override { return res_.knopka; }
  void OpenMenu() override { EnterMainMenu(); }
  // Shows the exit confirmation from any screen, entering the menus first when they are closed.
  void AskToExit() override;
  // The one place where what the table did becomes sound and scene.
  void Apply(const TableOutcome& outcome) override;
  // F12 on the table: the screen into the folder the game writes in, with a notice of where.
  void TakeScreenshot() override;

  // The active screen, changed only by GoTo and Open.
  Screen screen() const { return screen_; }
  // Hands one routed input to the active screen.
  void Handle(const ScreenInput& in);
  // Whether the next ticks would change anything without input: the active screen animates, a
  // notice counts its frames down, or the resume slot waits to keep a change.
  bool NeedsTicks();
  // True when closing the window would throw away a puzzle in progress, so the player is asked.
  bool CloseNeedsConfirmation() const;

  // What the game object owns, for start-up, the driver and tests.
  ResourceSet& res() { return res_; }
  const ResourceSet& res() const { return res_; }
  PuzzleTable& table() { return table_; }
  // The play screen's input state (the Menu hover, the drags), for the driver and tests.
  PlayController& play() { return play_.Controller(); }
  // The large table's play screen, its model and view.
  FeltPlayScreen& largePlay() { return large_; }
  const FeltPlayScreen& largePlay() const { return large_; }
  // A large puzzle of `count` pieces of the picture, in place of the classic table's, shown on
  // its play screen. False, and nothing changed, when it cannot be made.
  bool StartLarge(const std::string& picture, const std::string& pack, int32_t count);
  // The large puzzle just made becomes the one in play, its screen the active one, drawn whole.
  void ShowLarge();
  // The new-puzzle dialog's: the puzzle in progress is kept in the saved list first.
  bool StartLarge(const char* picture, const char* pack, int count) override;
  bool StartLarge(FullColourPicture&& pixels, const char* picture, const char* pack, int count) override;
  // The large table is the one in play: the menus return to it.
  bool LargeActive() const { return largeActive_ && large_.HasPuzzle(); }
  const felt::State* LargeInPlay() const override { return LargeActive() ? &large_.Table().Value() : nullptr; }
  SaveResult SaveLarge(const std::string& name) override;
  // The resume slot's part for the large table: kept when it changed (`now`: at once, else once
  // it has been quiet a while), emptied when it is finished. Brought back at start-up.
  void KeepLarge(bool now);
  bool RestoreLarge();
  static constexpr uint32_t kLargeKeepTicks = 30;  // about 2 s of quiet
  const PlayController& play() const { return play_.Controller(); }
  const PuzzleTable& table() const { return table_; }
  PuzzleSettings& settings() { return settings_; }
  const PuzzleSettings& settings() const { return settings_; }
  ResumeSlot& resume() { return resume_; }
  TableLayer& tableLayer() { return tableLayer_; }
  TableLayer& menuLayer() { return menuLayer_; }
  GlassPicture* levelBadge() const { return levelBadge_; }
  const uint16_t* thumbnail() const { return thumbnail_.get(); }
  bool menusOpen() const { return menusOpen_; }
  PictureList& pictures() { return newPuzzle_.Pictures(); }
  const PictureList& pictures() const { return newPuzzle_.Pictures(); }
  SavedList& saved() { return open_.Saved(); }
  const SavedList& saved() const { return open_.Saved(); }
  HelpState& help() { return help_.Help(); }
  const HelpState& help() const { return help_.Help(); }
  const NumberField* numberField() const { return options_.Field(); }
  ui::OptionsScreen& options() { return options_; }
  SceneScreen& scenes() { return scene_; }
  ScenePlayer* currentScene() { return scene_.Player(); }
  const ScenePlayer* currentScene() const { return scene_.Player(); }
  ui::PhotoImportScreen& photoImport() { return photoImport_; }
  // The window and the pointer as the event loop last saw them.
  WindowState& window() { return window_; }
  const WindowState& window() const { return window_; }
  // The game's one generator, seeded at start-up; the table draws from it.
  RandomGenerator& random() { return random_; }
  // The folders, the packs and the sounds of this game.
  const GameFolders& folders() const { return services_.files; }
  const Display& display() const { return display_; }
  PackLibrary& packs() { return packs_; }
  SoundSystem& sound() { return sound_; }

 private:
  ui::ScreenHandler* Handler(Screen screen);

  Display display_;  // opened by start-up on the backend; every screen draws on it
  GameServices services_;
  PackLibrary packs_;  // outlives everything made from its packs below
  SoundSystem sound_;
  ResourceSet res_;
  TableLayer tableLayer_;  // the table as last drawn under the active group
  TableLayer menuLayer_;   // the main menu or the exit question as last drawn over the table
  GlassPicture* levelBadge_ = nullptr;
  std::unique_ptr<uint16_t[]> thumbnail_;  // kThumbWidth x kThumbHeight, display layout
  bool menusOpen_ = false;  // the menu images are loaded (between EnterMainMenu and LeaveMainMenu)
  PuzzleSettings settings_;  // the next puzzle's (the options screen's); the table keeps its own
  RandomGenerator random_;
  PuzzleTable table_{settings_, random_, &packs_};
  ResumeSlot resume_;
  WindowState window_;
  uint64_t savedFingerprint_ = 0;  // the table as last saved, opened or cut (ResumeSlot::Fingerprint)
  felt::State largeTable_;
  FullColourPicture largePicture_;
  bool largeHeld_ = false;

  ui::KeyNavigation keys_;  // the menus' keyboard focus: whether it shows, the ticks of its type-ahead
  ui::Services screenServices_;
  ui::ScreenHandler idle_;  // ignores everything
  PlayScreen play_;
  SceneScreen scene_;
  ui::ExitScreen exit_;
  ui::NewPuzzleScreen newPuzzle_;
  ui::OpenScreen open_;
  ui::SaveScreen save_;
  ui::OptionsScreen options_;
  ui::HelpScreen help_;
  ui::InformationScreen information_;
  ui::PhotoImportScreen photoImport_;
  ui::ReplaceScreen replace_;
  ui::MainMenuScreen mainMenu_;
  FeltPlayScreen large_;
  bool largeActive_ = false;
  uint64_t largeKept_ = 0;    // the large table's version last kept
  uint32_t largeQuiet_ = 0;   // ticks since it changed, unkept
  // The 800 x 600 art (menus, dialogs, scenes) over the large table's last frame.
  void TakeLarge();  // the large table just made or opened is the one in play
  bool PresentOverLarge(const uint16_t* pixels, const FrameChanges* changes);
  ClassicCompositor compositor_;
  Canvas overLarge_;
  bool overLargeBase_ = false;  // overLarge_ holds the table's frame for the art's next compose
  Screen screen_ = Screen::Idle;
};
