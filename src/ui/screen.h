// A screen of the game: an object that owns its state and answers the input routed to it while it
// is the active one. The screens of the menus live here; the game object (src/app) owns every
// screen, hands each the services it uses and switches between them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/events.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "res/table_layer.h"
#include "save/saved_puzzle.h"

namespace felt {
struct State;
}

class Display;
class FullColourPicture;
class PackLibrary;
class PuzzleTable;
struct PuzzleSettings;
struct ResourceSet;
namespace photos {
class PhotoStore;
}

namespace ui {
struct KeyNavigation;
}

enum class Screen {
  Idle, MainMenu, Exit, NewPuzzle, Open, Save, Options, Help, Information, Play, Scene, PhotoImport, Replace,
  LargePlay,  // the large table, at the window's own resolution
};

namespace ui {
// What the screens ask of the game object that owns them.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;
  // Makes `next` the active screen as it stands (its state untouched).
  virtual void GoTo(Screen next) = 0;
  // Prepares `next` (its buttons at rest, its list or text made) and makes it the active screen.
  virtual void Open(Screen next) = 0;
  virtual Screen Current() const = 0;
  virtual void DrawTable() = 0;
  // What a frame of the table is drawn from; a screen over it adds what it draws.
  virtual LayerKey TableFrameKey() = 0;
  virtual void EnterMainMenu() = 0;
  virtual void LeaveMainMenu() = 0;
  // Every button of the menus and the dialogs at rest.
  virtual void ResetButtons() = 0;
  virtual bool MenusOpen() const = 0;
  // The table as the menus were entered, 200 x 150 in the display layout; null outside them.
  virtual const uint16_t* Thumbnail() const = 0;
  // The player quit without saving: the kept table goes.
  virtual void ForgetKeptPuzzle() = 0;
  // The table as it stands is in a save (just saved, opened or cut): nothing on it would be lost.
  virtual void NoteTableSaved() = 0;
  // A puzzle lies on the table with moves made since it was last saved, opened or cut.
  virtual bool HasUnsavedMoves() const = 0;
  // Ends the game once the input at hand is handled (the screen makes Idle active first).
  virtual void RequestClose() = 0;
  // The pointer's shape (a wait while a list is made).
  virtual void SetCursor(Cursor c) = 0;
  // A large table's save chosen in the open dialog: read and checked whole with its picture.
  // None when the large table holds it now; otherwise nothing changed.
  virtual LoadFailure OpenLargeSave(const std::string& path) = 0;
  // The large table's puzzle when it is the one in play (the menus return to it, Save saves it);
  // null otherwise.
  virtual const felt::State* LargeInPlay() const { return nullptr; }
  // Saves the large table's puzzle under `name` (its own name when empty), with the table as the
  // menus were entered for its preview.
  virtual SaveResult SaveLarge(const std::string& /*name*/) { return SaveResult{}; }
  // Converts a photo of Pictures/ that waits for it before its puzzle is cut, telling the player
  // while it runs; true when its picture is there. None without the player's photos.
  virtual bool PreparePhoto(const std::string& /*file*/, const std::string& /*title*/) { return false; }
  // The player's photos of this run, or null.
  virtual const photos::PhotoStore* Photos() const { return nullptr; }
};

// The large table's start, offered by whoever can play one. The new-puzzle dialog and the photo
// of the command line ask it when the options choose the large table, and cut the picture on the
// classic table when it refuses.
class LargeTableStarter {
 public:
  virtual ~LargeTableStarter() = default;
  // A puzzle of `count` pieces of the picture's full-colour entry; true when it is on the large
  // table and its screen is the active one (the menus left, and what becomes of a puzzle on the
  // classic table decided, by the starter). False leaves everything as it was.
  virtual bool StartLarge(const char* picture, const char* pack, int count) = 0;
  // The same with the entry's pixels at hand, before the entry is in its pack (a photo whose
  // conversion finishes after its puzzle shows). False when the starter cannot.
  virtual bool StartLarge(FullColourPicture&& /*pixels*/, const char* /*picture*/, const char* /*pack*/, int /*count*/) {
    return false;
  }
};

// Everything a screen works with, handed to it by its owner.
struct Services {
  ScreenHost& host;
  ResourceSet& res;
  PuzzleTable& table;
  PuzzleSettings& settings;
  Display& display;
  PackLibrary* packs;
  const GameFolders& files;  // the game's data (packs, the help text) and where it writes
  TableLayer& menuLayer;  // a frame over the table as last drawn, kept by the screens that draw one
  KeyNavigation& keys;    // whether the keyboard focus shows, shared by every menu screen
  LargeTableStarter* large = nullptr;  // null: no large table to play on, every puzzle is classic
};

// A screen. Handle routes each input to the operation of its kind, with the pointer position the
// input refers to (that of the last pointer move).
class ScreenHandler {
 public:
  virtual ~ScreenHandler() = default;
  virtual void Handle(const ScreenInput& in);
  // Prepares the screen and makes it the active one (the default: buttons at rest, then active).
  virtual void Open() {}
  // Every button at rest.
  virtual void ResetButtons() {}
  // Lets go of what the screen holds (a list, a text, a field); the screen can no longer be
  // returned to as it was.
  virtual void Drop() {}
  // Whether the next ticks would change what the screen shows without any input (an animation, a
  // countdown, a blinking cursor). A screen that says no is not ticked again until input comes;
  // the tick after an input always comes.
  virtual bool NeedsTicks() const { return true; }

 protected:
  virtual void OnTick(int /*x*/, int /*y*/) {}
  virtual void OnPointerMove(int /*x*/, int /*y*/) {}
  virtual void OnLeftDown(int /*x*/, int /*y*/) {}
  virtual void OnLeftUp(int /*x*/, int /*y*/) {}
  virtual void OnRightUp(int /*x*/, int /*y*/) {}
  // A key going down, also when it repeats.
  virtual void OnKeyDown(Key /*key*/, bool /*shift*/) {}
  virtual void OnKeyUp(Key /*key*/) {}
  // Notches of a wheel turn, positive away from the player.
  virtual void OnWheel(int /*notches*/, int /*x*/, int /*y*/) {}
};
}  // namespace ui
