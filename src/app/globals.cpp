// Storage of the process-wide state declared in globals.h.
#include "app/globals.h"

#include <cstring>

char ExeDirectory[260] = "";
char DataDirectory[260] = "";
int32_t MouseX = 0;
int32_t MouseY = 0;
uint32_t CurrentMessage = 0;
bool DisplayLost = false;

void SetDataFolders(const char* directory) {
  std::strncpy(ExeDirectory, directory ? directory : "", sizeof ExeDirectory - 1);
  ExeDirectory[sizeof ExeDirectory - 1] = '\0';
  std::memcpy(DataDirectory, ExeDirectory, sizeof DataDirectory);
}
