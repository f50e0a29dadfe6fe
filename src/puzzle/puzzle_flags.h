// Process-wide flags of the automatic motions. The play screen ignores most input while a fetch
// runs, and the automatic assembly goes on while AutoAssemble stays set.
#pragma once

#include <cstdint>

// Posted by the puzzle once the picture is complete; plays its scene.
constexpr uint32_t WM_PLAYSCENE = 1025;


extern bool AutoAssemble;
extern bool Animating;
// Set once the solved puzzle has reported itself (posted WM_PLAYSCENE); cleared by a new puzzle.
extern bool ScenePosted;
