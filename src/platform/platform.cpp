// The process-wide backend pointer.
#include "platform/platform.h"

#include <cstdlib>

namespace {
Backend* g_backend = nullptr;
}

Backend& Platform() {
  if (!g_backend) std::abort();  // an executable must install its backend first
  return *g_backend;
}

void SetPlatform(Backend* backend) { g_backend = backend; }

bool HasPlatform() { return g_backend != nullptr; }
