// Any PNG read as 8-bit grey with alpha: the form in which makers draw masks (a region, a piece's
// inside and outline) with whatever painting program they have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GreyPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> ga;  // grey, alpha; rows top to bottom

  uint8_t Grey(int x, int y) const { return ga[(static_cast<size_t>(y) * width + x) * 2]; }
  uint8_t Alpha(int x, int y) const { return ga[(static_cast<size_t>(y) * width + x) * 2 + 1]; }
};

// Reads any PNG (grey, palette or colour, 1 to 16 bits, with or without alpha) as grey and alpha.
// Images of more than `maxPixels` pixels are refused before anything is allocated. False with
// `error` set when the file cannot be read.
bool ReadGreyPng(const std::string& path, int64_t maxPixels, GreyPng& out, std::string& error);
