// What the table's frame says about the puzzle on it: the level badge and how much is done.
#pragma once

class Display;
class GlassPicture;
class PuzzleApp;
struct Progress;

// "u_easy" for 48 pieces or fewer, "u_master" for more without turning, "u_expert" with turning;
// none while no puzzle lies on the table.
GlassPicture* LevelBadge(PuzzleApp& app);

// The progress on the top bar, right of the menu button.
void DrawProgress(const Progress& progress, Display& display);
