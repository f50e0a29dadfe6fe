// The process-wide state of the start-up and the window procedure, read by every subsystem.
#pragma once

#include <cstdint>

#include "platform/paths.h"
#include "platform/platform.h"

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
