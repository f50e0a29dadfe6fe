// The window plumbing both backends share; see window_backend.h.
#include "platform/window_backend.h"

void WindowBackend::PostMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
  queue_.Post(Message{message, wParam, lParam});
}

void WindowBackend::PostQuitMessage(int code) { queue_.PostQuit(code); }

int32_t WindowBackend::DispatchMessage(const Message& m) {
  if (m.message == msg::Quit) return 0;
  return Send(m.message, m.wParam, m.lParam);
}

int32_t WindowBackend::DefaultProcessing(uint32_t message, uint32_t, int32_t) {
  if (message == msg::Close) DestroyMainWindow();
  return 0;
}

void WindowBackend::DestroyMainWindow() {
  if (!hasWindow_ || destroying_) return;
  destroying_ = true;
  Send(msg::Destroy, 0, 0);
  CloseWindowResources();
  hasWindow_ = false;
  destroying_ = false;
  proc_ = nullptr;
}

void WindowBackend::OpenWindow(WindowProc proc) {
  proc_ = proc;
  hasWindow_ = true;
  Send(msg::SetFocus, 0, 0);
}

int32_t WindowBackend::Send(uint32_t message, uint32_t wParam, int32_t lParam) {
  if (!hasWindow_ || !proc_) return 0;
  return proc_(message, wParam, lParam);
}
