// Turning the game's text bytes into characters: UTF-8 when the whole string is valid UTF-8,
// otherwise Windows-1251, the Cyrillic code page the game's texts were written in.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The Unicode character of one Windows-1251 byte (the one undefined byte, 0x98, stays U+0098).
uint32_t Windows1251ToUnicode(uint8_t byte);
// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// The characters of the text, up to its first NUL.
std::vector<uint32_t> DecodeText(std::string_view bytes);
