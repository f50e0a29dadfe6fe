// The window plumbing both backends share; see window_backend.h.
#include "platform/window_backend.h"

void WindowBackend::DestroyMainWindow() {
  if (!hasWindow_) return;
  CloseWindowResources();
  hasWindow_ = false;
  queue_.Clear();
}
