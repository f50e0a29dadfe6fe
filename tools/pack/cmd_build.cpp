// `tessaro-pack build MANIFEST OUT`: a pack from a manifest (MANIFEST.md).
#include "command.h"
#include "packlib/manifest.h"

namespace {
int Run(const std::vector<std::string>& args);
}

extern const PackCommand kPackCommand_build = {"build", Run, "build MANIFEST OUT   a pack from a manifest"};

namespace {
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage(kPackCommand_build);
  std::string error;
  if (!BuildPackFromManifest(args[0], args[1], error)) return Fail(error);
  return 0;
}
}  // namespace
