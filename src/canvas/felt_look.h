// The look of the large table, matched to the classic table's: the green felt, the pieces' soft
// dark-brown outline and resting shadow, the selection's white frame and pale-blue tint, the
// tray's grey-green body in a blue frame.
#pragma once

#include <cstdint>

namespace feltlook {

constexpr uint32_t Rgb(int r, int g, int b) {
  return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// The felt's mean colour, varied by a cloudy texture and fibre grain; beyond it a darker surround.
constexpr int kFeltR = 24, kFeltG = 80, kFeltB = 52;
constexpr uint32_t kSurround = Rgb(10, 30, 20);
constexpr uint32_t kPlaceLine = Rgb(60, 118, 88);  // the picture's place, faint on the felt
constexpr int kPictureShownAlpha = 102;            // of 256: the picture faintly on the felt

constexpr uint32_t kOutline = Rgb(40, 32, 24);
// The resting shadow, in window pixels: offset down and to the right, blurred twice, at most this
// much taken away (of 256).
constexpr int kShadowDx = 3, kShadowDy = 3, kShadowRadius = 2, kShadowStrength = 104;

constexpr uint32_t kSelectionFrame = Rgb(255, 255, 255);
constexpr uint32_t kSelectionTint = Rgb(225, 240, 255);  // a quarter of the way to it

constexpr uint32_t kTrayBody = Rgb(170, 200, 200);
constexpr uint32_t kTrayFrame = Rgb(0, 0, 180);
constexpr uint32_t kTrayCorner = Rgb(0, 0, 240);
constexpr int kTrayFrameWidth = 2;  // window pixels, outside the body

// A tray's label: a strip of its frame's blue on its top edge, its name at the left and its
// count at the right in white, then the edges-only toggle (a white square, filled when on).
constexpr int kTrayLabelHeight = 20;  // window pixels, above the frame
constexpr uint32_t kTrayLabel = kTrayFrame;
constexpr uint32_t kTrayLabelText = Rgb(255, 255, 255);
constexpr int kTrayToggleSide = 12, kTrayLabelInset = 4;

constexpr uint32_t kPreviewFrame = kTrayFrame;

}  // namespace feltlook
