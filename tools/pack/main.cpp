// tessaro-pack: makes, lists and unpacks the game's resource packs. The first word names the
// command; commands.inc lists them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "command.h"

// Picks a command by the first argument and hands it the remaining words. The command list is
// expanded twice with different macro bodies, first to declare each command object and then to
// fill the table that lookup and help walk in list order. The helpers shared by the commands also
// live here, and their results become exit codes: 1 for a failure, 2 for wrong usage.
#define TESSARO_PACK_COMMAND(id) extern const PackCommand kPackCommand_##id;
#include "commands.inc"
#undef TESSARO_PACK_COMMAND

namespace {
const PackCommand* const kCommands[] = {
#define TESSARO_PACK_COMMAND(id) &kPackCommand_##id,
#include "commands.inc"
#undef TESSARO_PACK_COMMAND
};

void PrintHelp(FILE* to) {
  std::fprintf(to, "usage: tessaro-pack COMMAND ARGS...\n");
  for (const PackCommand* c : kCommands) std::fprintf(to, "  tessaro-pack %s\n", c->usage);
}
}  // namespace

// The flag is accepted in any position and may repeat. Words are appended without clearing, so
// callers pass an empty vector.
bool TakeFlag(const std::vector<std::string>& args, const char* flag, std::vector<std::string>& words) {
  bool found = false;
  for (const std::string& a : args) {
    if (a == flag)
      found = true;
    else
      words.push_back(a);
  }
  return found;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tessaro-pack: %s\n", message.c_str());
  return 1;
}

int Usage(const PackCommand& command) {
  std::fprintf(stderr, "usage: tessaro-pack %s\n", command.usage);
  return 2;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the state is tested only afterwards, when a late write error
  // shows.
  out.close();
  return !out.fail();
}

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    // Help that was asked for goes to standard output with code 0; a missing command is an error.
    PrintHelp(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  for (const PackCommand* c : kCommands) {
    if (std::strcmp(argv[1], c->name) != 0) continue;
    std::vector<std::string> args(argv + 2, argv + argc);
    return c->run(args);
  }
  std::fprintf(stderr, "tessaro-pack: unknown command %s\n", argv[1]);
  PrintHelp(stderr);
  return 2;
}
