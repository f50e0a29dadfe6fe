// Storage of the process-wide state declared in globals.h.
#include "app/globals.h"

#include <cstring>

char ExeDirectory[260] = "";
char DataDirectory[260] = "";
int32_t MouseX = 0;
int32_t MouseY = 0;
bool DisplayLost = false;

bool SetDataFolders(const char* directory) {
  if (!directory) directory = "";
  const size_t length = std::strlen(directory);
  const bool fits = length < sizeof ExeDirectory;
  std::memcpy(ExeDirectory, directory, fits ? length + 1 : 1);
  if (!fits) ExeDirectory[0] = '\0';
  std::memcpy(DataDirectory, ExeDirectory, sizeof DataDirectory);
  return fits;
}
