// The commands of tessaro-pack: each lives in its own cmd_<name>.cpp and is listed once in
// commands.inc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackCommand {
  const char* name;
  // Runs with the words after the command name; returns the exit code.
  int (*run)(const std::vector<std::string>& args);
  const char* usage;  // "name ARGS", shown by `tessaro-pack help`
};

// Prints "tessaro-pack: message" on standard error and returns 1, for `return Fail(...)`.
int Fail(const std::string& message);
// Prints the command's usage line on standard error and returns 2.
int Usage(const PackCommand& command);
// The words of `args` other than `flag`, into `words`; true when `flag` was among them.
bool TakeFlag(const std::vector<std::string>& args, const char* flag, std::vector<std::string>& words);
// Whole files; false on any error.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
