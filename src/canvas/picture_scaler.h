// The whole picture at another scale, one region of its scaled grid at a time: the faint picture
// on the felt, the preview frame.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas/piece_sprite.h"

// Fills `out` (w x h, premultiplied 0xAARRGGBB, alpha the share of the cell the picture covers)
// with cells (i0 .. i0 + w, j0 .. j0 + h) of the picture at `scale` (1024ths of a window pixel per
// picture pixel): area-averaged below 1:1, the pixel under each cell's centre from 1:1 up.
void ScalePictureRegion(const PictureView& picture, int32_t scale, int64_t i0, int64_t j0, int w, int h,
                        std::vector<uint32_t>& out);
