// Text byte decoding; see text_decode.h.
#include "platform/freetype/text_decode.h"

namespace {
// Bytes 0x80..0xFF of Windows-1251; the lower half is ASCII.
constexpr uint16_t kHighHalf[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Length of the UTF-8 sequence at bytes[i] and its character, or 0 when it is malformed.
int Utf8Sequence(std::string_view bytes, size_t i, uint32_t& out) {
  // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative and
  // pass the ASCII test below.
  const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  uint8_t lead = at(i);
  if (lead < 0x80) {
    out = lead;
    return 1;
  }
  int length;
  uint32_t c, min;
  // The lead byte's top bits give the length and its low bits start the character; `min` is the
  // smallest character that needs that length. A stray continuation byte (0x80..0xBF) or 0xF8 and
  // above matches no branch.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Needs i < bytes.size(), which both loops below ensure; otherwise the subtraction would wrap.
  if (bytes.size() - i < static_cast<size_t>(length)) return 0;
  for (int k = 1; k < length; ++k) {
    uint8_t b = at(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    // Six bits per continuation byte: 0xD0 0x9F starts with 0x10 and gives 0x400 | 0x1F = 0x41F.
    c = (c << 6) | (b & 0x3F);
  }
  // Refuses overlong forms (0xC0 0x80 would give 0, below 0x80), surrogates and values past the
  // Unicode range.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  out = c;
  return length;
}

std::string_view UpToNul(std::string_view bytes) {
  size_t nul = bytes.find('\0');
  return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}
}  // namespace

uint32_t Windows1251ToUnicode(uint8_t byte) { return byte < 0x80 ? byte : kHighHalf[byte - 0x80]; }

bool IsValidUtf8(std::string_view bytes) {
  uint32_t c = 0;
  for (size_t i = 0; i < bytes.size();) {
    int n = Utf8Sequence(bytes, i, c);
    // Stopping here also matters because a length of 0 would never advance `i`.
    if (n == 0) return false;
    i += static_cast<size_t>(n);
  }
  return true;
}

std::vector<uint32_t> DecodeText(std::string_view bytes) {
  bytes = UpToNul(bytes);
  std::vector<uint32_t> chars;
  chars.reserve(bytes.size());
  // One encoding is chosen for the whole text, so a single malformed sequence sends all of it
  // through Windows-1251: 0xCF 0xF0 fails, as 0xF0 continues nothing, and becomes 0x41F, 0x440.
  if (IsValidUtf8(bytes)) {
    uint32_t c = 0;
    for (size_t i = 0; i < bytes.size();) {
      // The length cannot be 0 after the check above, so the loop ends.
      i += static_cast<size_t>(Utf8Sequence(bytes, i, c));
      chars.push_back(c);
    }
  } else {
    for (char b : bytes) chars.push_back(Windows1251ToUnicode(static_cast<uint8_t>(b)));
  }
  return chars;
}
