// The display's 16-bit pixel layout and the conversions between it and the 5-6-5 layout of files.
#pragma once

#include <cstdint>

// One mask and one shift per channel. The shift moves the channel's top bit to bit 15. The defaults
// are the 5-6-5 layout; Display::Init replaces them with what the presenter reports.
extern uint16_t redMask, greenMask, blueMask;
extern uint16_t redShift, greenShift, blueShift;

// Sets masks and shifts from the three channel masks of a 16-bit layout.
void SetPixelLayout(uint16_t red, uint16_t green, uint16_t blue);

// The pixel value of an 8-bit colour in the display layout (only the low byte of each counts).
uint16_t MakeColour(int red, int green, int blue);
// In place, 5-6-5 -> display layout (count >= 1).
void ToDisplayLayout(uint16_t* pixels, int count);
// Exactly 256 entries, 5-6-5 -> display layout.
void PaletteToDisplayLayout(uint16_t* palette);
// In place, display layout -> 5-6-5.
void ToFileLayout(uint16_t* pixels, int count);
