// The options of a new puzzle: the table (classic or large) and its piece count, the rotation and
// joining toggles and the two hint limits, typed into a number field. Reached from the new-puzzle
// dialog and back to it.
#pragma once

#include <memory>

#include "ui/button_screen.h"
#include "ui/number_field.h"
#include "ui/screen.h"

namespace ui {
class OptionsScreen : public ButtonScreen {
 public:
  explicit OptionsScreen(const Services& s);
  // The buttons at rest and no field open.
  void Open() override;
  void Drop() override;

  // The limit field being edited, or null.
  const NumberField* Field() const { return field_.get(); }
  // The field being edited blinks its cursor.
  bool NeedsTicks() const override { return field_ != nullptr; }
  // Closes the open field; the value stays as typed.
  void CloseField() { field_.reset(); }

 protected:
  void OnTick(int x, int y) override;
  void OnLeftDown(int x, int y) override;
  void OnLeftUp(int x, int y) override;
  void OnRightUp(int, int) override { GoBack(); }
  void OnKeyDown(Key key, bool shift) override;
  void OnKeyUp(Key key) override;

 private:
  void GoBack();
  // The piece button where the chosen table's count leaves room for it.
  void PlacePieceButton(bool large);
  // A field on the limit, written at `y`, replacing any open one.
  void OpenField(int32_t* target, int y);
  // The focus stop of the limit's field.
  int FieldStop(const int32_t* target) const;

  Services s_;
  std::unique_ptr<NumberField> field_;
};
}  // namespace ui
