// The game object: ties the owners of the game's state to the screens. It holds the resource set
// of every screen, the table (src/puzzle), the settings of a new puzzle, the state of the dialogs
// (src/ui), the scene being played and the active screen.
#pragma once

#include <cstdint>
#include <memory>

#include "app/resource_set.h"
#include "app/resume_slot.h"
#include "app/screens.h"
#include "gfx/blit.h"
#include "res/picture_previews.h"
#include "save/saved_puzzle.h"
#include "platform/messages.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"
#include "res/table_layer.h"
#include "ui/help_text.h"
#include "ui/list_state.h"
#include "ui/number_field.h"

class PuzzleApp;
class ScenePlayer;
struct PictureEntry;
struct SavedEntry;

struct Progress;

class PuzzleApp : public PlayHost {
 public:
  static constexpr int kThumbWidth = picture_previews::kPreviewWidth;
  static constexpr int kThumbHeight = picture_previews::kPreviewHeight;

  PuzzleApp();
  ~PuzzleApp() override;
  PuzzleApp(const PuzzleApp&) = delete;
  PuzzleApp& operator=(const PuzzleApp&) = delete;

  void Init();
  void LoadResources();
  void DrawTable() override;
  // Everything DrawTable draws from: the kept table layer's part, then all of it with what is
  // drawn on top (the picture shown, the active group). A screen that draws over the table keeps
  // its whole frame under TableFrameKey and what it adds.
  LayerKey TableLayerKey(const Progress& progress);
  LayerKey TableFrameKey();
  void EnterMainMenu();
  void LeaveMainMenu();
  void ResetButtons();
  void Shutdown();
  // Destroys the resource set (end of the game object's life, and tests).
  void DestroyResources();
  // Makes the puzzle of the picture list's entry at `index` with the settings' cut.
  void StartPuzzle(int index);

  // What the play screen asks of the screens around it.
  Animation* MenuButton() override { return res.knopka; }
  void OpenMenu() override { EnterMainMenu(); }
  void AskToExit() override;

  // The active screen, changed only by GoTo (screens.cpp).
  Screen screen() const { return screen_; }
  void GoTo(Screen next);
  std::unique_ptr<ScenePlayer> currentScene;

  ResourceSet res;
  TableLayer tableLayer;     // the table as last drawn under the active group
  TableLayer menuLayer;      // the main menu or the exit question as last drawn over the table
  GlassPicture* levelBadge = nullptr;
  std::unique_ptr<uint16_t[]> thumbnail;  // kThumbWidth x kThumbHeight, display layout
  Placement thumbnailRect{saved_puzzle::kPreviewX, saved_puzzle::kPreviewY, 0, 0, kThumbWidth, kThumbHeight};
  Placement previewRect{400, 148, 0, 0, kThumbWidth, kThumbHeight};

  bool menusOpen = false;  // the menu images are loaded (between EnterMainMenu and LeaveMainMenu)

  PuzzleSettings settings;
  RandomGenerator random;  // the game's one generator, seeded at start-up
  PuzzleTable table{settings, random};
  std::unique_ptr<NumberField> numberField;

  // The lists of the new-puzzle and the open dialogs.
  ui::ListState<PictureEntry> pictures;
  ui::ListState<SavedEntry> saved;

  HelpState help;
  ResumeSlot resume;

 private:
  Screen screen_ = Screen::Idle;
};

// The one game object, made on first use; DestroyApp ends it (the next use makes a new one).
PuzzleApp& TheApp();
void DestroyApp();
