// Storage of the process-wide state declared in globals.h.
#include "app/globals.h"

int32_t MouseX = 0;
int32_t MouseY = 0;
bool DisplayLost = false;
