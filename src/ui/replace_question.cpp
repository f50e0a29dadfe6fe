// The question before a save replaces the table's unsaved moves, drawn like the exit question.
#include "ui/replace_question.h"

#include "gfx/notice.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/open_dialog.h"
#include "ui/puzzle_keeping.h"
#include "ui/resource_set.h"
#include "ui/save_dialog.h"
#include "ui/screen_util.h"

namespace ui {
ReplaceScreen::ReplaceScreen(const Services& s, OpenScreen& open, SaveScreen& save)
    : ButtonScreen(s.keys, {
          {&s.res.r_save, [this] { SaveUnderAnotherName(); }},
          {&s.res.r_discard, [this] { open_.OpenSelected(/*replaceUnsaved=*/true); }},
          {&s.res.r_cancel, [this] { Back(); }},
      }),
      s_(s),
      open_(open),
      save_(save) {
  // The focus starts on Back, which changes nothing.
  focus_.SetStops({Stop(&s.res.r_save), Stop(&s.res.r_discard), Stop(&s.res.r_cancel)}, 2);
}

void ReplaceScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  s_.host.GoTo(Screen::Replace);
}

void ReplaceScreen::OnTick(int, int) {
  focus_.Light();
  LayerKey key = s_.host.TableFrameKey();
  key.Add(s_.res.r_fon);
  buttons_.AddKey(key);
  focus_.AddKey(key);
  DrawOverTable(s_, key, [&] {
    Draw(s_.display, s_.res.r_fon);
    buttons_.Draw(s_.display);
    focus_.Draw(s_.display);
  });
}

void ReplaceScreen::OnKeyUp(Key key) {
  if (key == Key::Escape)
    Back();
  else
    ButtonScreen::OnKeyUp(key);
}

// Back to the list as it was; the table keeps its puzzle.
void ReplaceScreen::Back() {
  open_.ResetButtons();
  s_.host.GoTo(Screen::Open);
}

void ReplaceScreen::SaveUnderAnotherName() {
  const std::string name = AnotherSaveName(s_);
  if (name.empty()) {
    s_.display.Notices().Show("No free name to keep this puzzle under: open or delete some saves first");
    Back();
    return;
  }
  // The save dialog returns to the table; the list is not needed again.
  open_.Drop();
  s_.host.Open(Screen::Save);
  save_.SaveAs(name);
}
}  // namespace ui
