// The process-wide state of the start-up and the window procedure, read by every subsystem.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "puzzle/puzzle_flags.h"

// The executable's folder with its trailing '/', or empty; packs, saved puzzles and the help text
// are found by prefixing it. DataDirectory is a copy made at start-up (screenshots, file pool).
extern char ExeDirectory[260];
extern char DataDirectory[260];

// Pointer position of the last mouse move taken from the queue, in table pixels.
extern int32_t MouseX;
extern int32_t MouseY;
// True from the loss of the focus until the display has been made again; no screen sees messages.
extern bool DisplayLost;

constexpr uint32_t FrameTimer = 1;
constexpr uint32_t FramePeriodMs = 66;

// The cursor set.
constexpr Cursor ArrowCursor = Cursor::Arrow;
constexpr Cursor WaitCursor = Cursor::Wait;
constexpr Cursor MoveCursor = Cursor::Move;
constexpr Cursor SizeNSCursor = Cursor::SizeNS;
constexpr Cursor SizeWECursor = Cursor::SizeWE;
constexpr Cursor SizeNESWCursor = Cursor::SizeNESW;
constexpr Cursor SizeNWSECursor = Cursor::SizeNWSE;

// Sets ExeDirectory and DataDirectory (tests and the scripted driver point them elsewhere). False,
// with both left empty, when the folder does not fit: a cut path would name another folder.
bool SetDataFolders(const char* directory);
