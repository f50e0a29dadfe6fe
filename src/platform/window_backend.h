// What every backend does alike: the one window procedure, the message queue behind it, sending
// and dispatching, and the window system's default processing (Close destroys the window).
#pragma once

#include "platform/message_queue.h"
#include "platform/platform.h"

class WindowBackend : public Backend {
 public:
  bool HasMainWindow() const override { return hasWindow_; }
  void PostMessage(uint32_t message, uint32_t wParam, int32_t lParam) override;
  void PostQuitMessage(int code) override;
  int32_t DispatchMessage(const Message& m) override;
  int32_t DefaultProcessing(uint32_t message, uint32_t wParam, int32_t lParam) override;
  // Sends Destroy through the procedure, lets the backend close what it holds, then forgets the
  // window. Harmless without one, and while already destroying.
  void DestroyMainWindow() override;

  MessageQueue& Queue() { return queue_; }

 protected:
  // Installs the procedure and sends it SetFocus, as showing the window does.
  void OpenWindow(WindowProc proc);
  // Calls the procedure now; 0 without a window.
  int32_t Send(uint32_t message, uint32_t wParam, int32_t lParam);
  // What the backend closes when the window goes, after the procedure has seen Destroy.
  virtual void CloseWindowResources() {}

  MessageQueue queue_;

 private:
  WindowProc proc_ = nullptr;
  bool hasWindow_ = false;
  bool destroying_ = false;
};
