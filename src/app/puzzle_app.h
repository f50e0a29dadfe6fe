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
#include "platform/messages.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/play_screen.h"
#include "puzzle/puzzle_table.h"
#include "res/table_layer.h"
#include "ui/help_text.h"
#include "ui/list_state.h"
#include "ui/number_field.h"

class PuzzleApp;
class ScenePlayer;
struct PictureEntry;
struct SavedEntry;

class PuzzleApp : public PlayHost {
 public:
  static constexpr int kThumbWidth = 200;
  static constexpr int kThumbHeight = 150;

  PuzzleApp();
  ~PuzzleApp() override;
  PuzzleApp(const PuzzleApp&) = delete;
  PuzzleApp& operator=(const PuzzleApp&) = delete;

  void Init();
  void LoadResources();
  void DrawTable() override;
  // What DrawTable draws from: the kept table layer's part (the frame images, the Menu text, the
  // table's layer version), then all of it with the table's top version. A screen that draws
  // over the table keeps its whole frame under TableFrameKey and what it adds.
  LayerKey TableLayerKey();
  LayerKey TableFrameKey();
  void EnterMainMenu();
  void LeaveMainMenu();
  void ResetButtons();
  bool HasScene() const;
  void Shutdown();
  // Destroys the resource set (end of the game object's life, and tests).
  void DestroyResources();
  // Makes the puzzle of the picture list's entry at `index` with the settings' cut.
  void StartPuzzle(int index);

  // What the play screen asks of the screens around it.
  Animation* MenuButton() override { return res.knopka; }
  void OpenMenu() override { EnterMainMenu(); }
  void AskToExit() override;
  // The one place where what the table did becomes sound and scene.
  void Apply(const TableOutcome& outcome) override;

  // The active screen, changed only by GoTo (screens.cpp).
  Screen screen() const { return screen_; }
  void GoTo(Screen next);
  std::unique_ptr<ScenePlayer> currentScene;

  ResourceSet res;
  TableLayer tableLayer;     // the table as last drawn under the active group
  TableLayer menuLayer;      // the main menu or the exit question as last drawn over the table
  GlassPicture* levelBadge = nullptr;
  std::unique_ptr<uint16_t[]> thumbnail;  // kThumbWidth x kThumbHeight, display layout
  Placement thumbnailRect{252, 212, 0, 0, 200, 150};
  Placement previewRect{400, 148, 0, 0, 200, 150};

  bool menusOpen = false;  // the menu images are loaded (between EnterMainMenu and LeaveMainMenu)

  PuzzleSettings settings;
  PuzzleTable table{settings};
  PlayScreen play;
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
