// The screens of the game and their handlers. Every change of screen goes through
// PuzzleApp::GoTo; screens.cpp holds the one table that maps each screen to its handler and name.
#pragma once

#include <cstdint>

#include "platform/messages.h"

class PuzzleApp;

enum class Screen { Idle, MainMenu, Exit, NewPuzzle, Open, Save, Options, Help, Information, Play, Scene, PhotoImport };

// The screen's name as the headless driver's state line reports it.
const char* ScreenName(Screen screen);
// Hands one routed message to the active screen.
void RunScreen(PuzzleApp& app, const ScreenInput& in);

// The handlers, each in the folder of its screen. A handler receives every routed message of its
// screen with the pointer position it refers to.
int32_t IdleHandler(PuzzleApp& app, const ScreenInput& in);          // app/screens.cpp
int32_t PlayHandler(PuzzleApp& app, const ScreenInput& in);          // app/screens.cpp
int32_t SceneHandler(PuzzleApp& app, const ScreenInput& in);         // app/scene_request.cpp
int32_t MainMenuHandler(PuzzleApp& app, const ScreenInput& in);      // ui/main_menu.cpp
int32_t ExitHandler(PuzzleApp& app, const ScreenInput& in);          // ui/main_menu.cpp
int32_t NewPuzzleHandler(PuzzleApp& app, const ScreenInput& in);     // ui/new_puzzle_dialog.cpp
int32_t OptionsHandler(PuzzleApp& app, const ScreenInput& in);       // ui/options_screen.cpp
int32_t HelpHandler(PuzzleApp& app, const ScreenInput& in);          // ui/help_screen.cpp
int32_t InformationHandler(PuzzleApp& app, const ScreenInput& in);   // ui/information_screen.cpp
int32_t OpenHandler(PuzzleApp& app, const ScreenInput& in);          // ui/open_dialog.cpp
int32_t SaveHandler(PuzzleApp& app, const ScreenInput& in);          // ui/save_dialog.cpp
int32_t PhotoImportHandler(PuzzleApp& app, const ScreenInput& in);   // ui/photo_import_screen.cpp
