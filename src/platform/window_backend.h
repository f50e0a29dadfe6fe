// What every backend does alike: the window's existence and the event queue behind it.
#pragma once

#include "platform/event_queue.h"
#include "platform/platform.h"

class WindowBackend : public Backend {
 public:
  bool HasMainWindow() const override { return hasWindow_; }
  // Lets the backend close what it holds, then forgets the window and its waiting events.
  void DestroyMainWindow() override;

 protected:
  void OpenWindow() { hasWindow_ = true; }
  // What the backend closes when the window goes.
  virtual void CloseWindowResources() {}

  EventQueue queue_;

 private:
  bool hasWindow_ = false;
};
