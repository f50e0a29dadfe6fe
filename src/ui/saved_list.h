// The open dialog's list of saved puzzles: one entry per preview file beside the executable, with
// the preview's thumbnail, newest found first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/blit.h"
#include "ui/list_state.h"

struct SavedEntry {
  char name[16] = "";                    // the preview file's name up to its first dot
  std::unique_ptr<uint16_t[]> thumbnail;  // 200 x 150, display layout
  SavedEntry* next = nullptr;
  SavedEntry* previous = nullptr;

  const char* Name() const { return name; }
  void DrawPreview(const Placement& at) const { Blit16(at, thumbnail.get()); }
};

// Lists every readable 200 x 150 "*.prv" preview of `directory` whose name before the first dot
// is a puzzle name; the selection and the first row become the head.
void BuildSavedList(ui::ListState<SavedEntry>& list, const std::string& directory);
// Frees every entry; the list is then empty and its indices 0. Safe on an empty list.
void FreeSavedList(ui::ListState<SavedEntry>& list);
