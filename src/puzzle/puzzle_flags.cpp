// The flags of the automatic motions; both false at start.
#include "puzzle/puzzle_flags.h"

bool AutoAssemble = false;
bool Animating = false;
bool ScenePosted = false;
