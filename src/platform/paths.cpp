/*
 * Holds two process-wide folder strings in fixed buffers, set by one call that stores both or
 * leaves both empty.
 */
#include "platform/paths.h"

#include <cstring>

char ExeDirectory[260] = "";
char DataDirectory[260] = "";

bool SetDataFolders(const char* directory, const char* dataDirectory) {
  if (!directory) directory = "";
  if (!dataDirectory) dataDirectory = directory;
  const size_t length = std::strlen(directory);
  const size_t dataLength = std::strlen(dataDirectory);
  // The strict comparison leaves room for the terminator: 259 characters fit, 260 do not.
  const bool fits = length < sizeof ExeDirectory && dataLength < sizeof DataDirectory;
  ExeDirectory[0] = DataDirectory[0] = '\0';
  if (!fits) return false;
  std::memcpy(ExeDirectory, directory, length + 1);
  std::memcpy(DataDirectory, dataDirectory, dataLength + 1);
  return true;
}
