#include "platform/paths.h"

#include <cstring>

char ExeDirectory[260] = "";
char DataDirectory[260] = "";

bool SetDataFolders(const char* directory) {
  if (!directory) directory = "";
  const size_t length = std::strlen(directory);
  const bool fits = length < sizeof ExeDirectory;
  std::memcpy(ExeDirectory, directory, fits ? length + 1 : 1);
  if (!fits) ExeDirectory[0] = '\0';
  std::memcpy(DataDirectory, ExeDirectory, sizeof DataDirectory);
  return fits;
}
