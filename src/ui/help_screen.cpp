// The help screen: the help text, 30 lines a page, paged by its buttons, the keys and the wheel,
// with a marker that shows how far down the page is.
#include "ui/help_screen.h"

#include "gfx/display.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "ui/resource_set.h"
#include "ui/screen_util.h"

namespace ui {
namespace {
constexpr int kPage = help_text::kPageLines;
}

HelpScreen::HelpScreen(const Services& s)
    : ButtonScreen(s.keys, {
          {&s.res.h_exit, [this] { Leave(); }},
          {&s.res.h_up, [this] { PreviousPage(); }},
          {&s.res.h_down, [this] { NextPage(); }},
      }),
      s_(s) {
  // The page buttons top to bottom, then Close, where the focus starts.
  focus_.SetStops({Stop(&s.res.h_up), Stop(&s.res.h_down), Stop(&s.res.h_exit)}, 2);
}

void HelpScreen::Open() {
  buttons_.Reset();
  focus_.Reset();
  LoadHelpText(help_, s_.files.game);
  s_.host.GoTo(Screen::Help);
}

void HelpScreen::Leave() {
  FreeHelpText(help_);
  ReturnFromDialog(s_);
}

void HelpScreen::NextPage() {
  if (help_.top + kPage < help_.lineCount) help_.top += kPage;
}

void HelpScreen::PreviousPage() {
  if (help_.top >= kPage) help_.top -= kPage;
}

void HelpScreen::LastPage() {
  while (help_.top + kPage < help_.lineCount) help_.top += kPage;
}

void HelpScreen::OnTick(int, int) {
  focus_.Light();
  s_.host.DrawTable();
  Draw(s_.display, s_.res.h_fon);
  buttons_.Draw(s_.display);
  const int full = help_.lineCount / kPage * kPage;
  if (full > 0 && s_.res.h_point) s_.res.h_point->DrawAt(s_.display.Target(), 589, 299 + help_.top * 64 / full);
  if (help_.lines) {
    for (int i = 0; i < kPage && help_.top + i < help_.lineCount; ++i)
      s_.display.DrawText(206, 108 + 14 * i, help_.lines[help_.top + i]);
  }
  focus_.Draw(s_.display);
  s_.display.Flip();
}

void HelpScreen::OnKeyDown(Key key, bool shift) {
  // The paging keys page on their release, wherever the focus is.
  if (key == Key::Up || key == Key::Down || key == Key::PageUp || key == Key::PageDown || key == Key::Home ||
      key == Key::End)
    return;
  ButtonScreen::OnKeyDown(key, shift);
}

void HelpScreen::OnKeyUp(Key key) {
  // Down and Page Down go forward, as the lower button does; Up and Page Up go back; Home and
  // End to the first and the last page.
  if (key == Key::Escape)
    Leave();
  else if (key == Key::Down || key == Key::PageDown)
    NextPage();
  else if (key == Key::Up || key == Key::PageUp)
    PreviousPage();
  else if (key == Key::Home)
    help_.top = 0;
  else if (key == Key::End)
    LastPage();
  else
    ButtonScreen::OnKeyUp(key);
}

void HelpScreen::OnWheel(int notches, int, int) {
  // A page a notch; a turn away from the player goes back.
  for (int i = 0; i < notches; ++i) PreviousPage();
  for (int i = 0; i > notches; --i) NextPage();
}
}  // namespace ui
