// The process-wide constants of the start-up, read by every subsystem: the folders (paths.h) and
// the cursor set.
#pragma once

#include "platform/paths.h"
#include "platform/platform.h"

// The cursor set.
constexpr Cursor ArrowCursor = Cursor::Arrow;
constexpr Cursor WaitCursor = Cursor::Wait;
constexpr Cursor MoveCursor = Cursor::Move;
constexpr Cursor SizeNSCursor = Cursor::SizeNS;
constexpr Cursor SizeWECursor = Cursor::SizeWE;
constexpr Cursor SizeNESWCursor = Cursor::SizeNESW;
constexpr Cursor SizeNWSECursor = Cursor::SizeNWSE;
