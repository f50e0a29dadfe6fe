// The time played on a saved puzzle, kept in a small side file beside its two files
// ("<name>.prt": the milliseconds as decimal text), so that their layout stays as it is.
#pragma once

#include <cstdint>
#include <string>

// Writes the time, replacing the earlier file only once the new one is whole; false on failure.
bool WritePlayedTime(const std::string& path, uint64_t milliseconds);
// The time read back; 0 when the file is missing or does not hold a plain number.
uint64_t ReadPlayedTime(const std::string& path);
