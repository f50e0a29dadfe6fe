// The screens of the game and their handlers. Every change of screen goes through
// PuzzleApp::GoTo; screens.cpp holds the one table that maps each screen to its handler and name.
#pragma once

#include "platform/events.h"

class PuzzleApp;

enum class Screen { Idle, MainMenu, Exit, NewPuzzle, Open, Save, Options, Help, Information, Play, Scene, PhotoImport };

// The screen's name as the headless driver's state line reports it.
const char* ScreenName(Screen screen);
// Hands one routed event to the active screen.
void RunScreen(PuzzleApp& app, const ScreenInput& in);

// The handlers, each in the folder of its screen. A handler receives every routed event of its
// screen with the pointer position it refers to.
void IdleHandler(PuzzleApp& app, const ScreenInput& in);             // app/screens.cpp
void PlayHandler(PuzzleApp& app, const ScreenInput& in);             // app/screens.cpp
void SceneHandler(PuzzleApp& app, const ScreenInput& in);            // app/scene_request.cpp
void MainMenuHandler(PuzzleApp& app, const ScreenInput& in);         // ui/main_menu.cpp
void ExitHandler(PuzzleApp& app, const ScreenInput& in);             // ui/main_menu.cpp
void NewPuzzleHandler(PuzzleApp& app, const ScreenInput& in);        // ui/new_puzzle_dialog.cpp
void OptionsHandler(PuzzleApp& app, const ScreenInput& in);          // ui/options_screen.cpp
void HelpHandler(PuzzleApp& app, const ScreenInput& in);             // ui/help_screen.cpp
void InformationHandler(PuzzleApp& app, const ScreenInput& in);      // ui/information_screen.cpp
void OpenHandler(PuzzleApp& app, const ScreenInput& in);             // ui/open_dialog.cpp
void SaveHandler(PuzzleApp& app, const ScreenInput& in);             // ui/save_dialog.cpp
void PhotoImportHandler(PuzzleApp& app, const ScreenInput& in);      // ui/photo_import_screen.cpp
