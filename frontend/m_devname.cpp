/*
 * Asks for the studio's name in one text field. Each edit passes through editDevName, which may
 * rewrite the field, while a timer slides in a new suggestion every three seconds. Submitting from
 * the keyboard is the way on: submit names the studio and moves to m_funds. The keyboard focus is
 * taken once the screen has been shown and given back before it hides.
 */
#include "frontend/m_devname.h"

#include <memory>

#include "core/state.h"
#include "core/ui.h"
#include "frontend/devname_rules.h"
#include "frontend/devname_suggestions.h"
#include "frontend/new_studio.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

class DevNameScene : public scene::Scene {
 public:
  void create(const scene::Params&) override;
  void show(scene::Phase phase) override {
    if (phase == scene::Phase::Did && field_) display::setKeyboardFocus(field_);
  }
  void hide(scene::Phase phase) override {
    if (phase == scene::Phase::Will) {
      // Stopped before the screen slides away, so no suggestion or its sound comes during the
      // change.
      timers::cancel(suggestionTimer_);
      // The focus is cleared only if this field holds it; another field's focus is left alone.
      if (display::keyboardFocus() == field_) display::setKeyboardFocus(nullptr);
    }
  }

 private:
  void onField(display::TextField& field, const display::TextField::Event& e);
  void suggest();
  void submit(const std::string& name);

  display::TextField* field_ = nullptr;
  // Held weakly because suggest removes the old text itself, and the view may take it down as
  // well.
  display::Weak<display::Text> suggestion_;
  double suggestionY_ = 0;
  timers::Handle suggestionTimer_;
  // Set by the first submit and not reset, so the scene hands over one name in its life.
  bool submitted_ = false;
};

void DevNameScene::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth();
  ui::background(view());
  double barH = 32 + goffsetY;
  display::Rect* bar = display::newRect(view(), w / 2, barH / 2, w, barH);
  bar->fill = ui::colour(p.gray3);

  double y = barH + 60;
  ui::introLines(view(),
                 {"In case you become big", "someday, you will need a super", "awesome developer name."},
                 w / 2, y, p.textblack);

  double boxY = y + 110;
  display::Rect* band = display::newRect(view(), w / 2, boxY, w, 64);
  band->fill = ui::colour(p.gray2);
  // Decoration only: the field that takes the typing is created over it at the same centre and
  // works without the picture.
  if (display::Image* box = display::newImage(view(), "art/na_textbox.png")) {
    box->x = w / 2;
    box->y = boxY;
  }
  field_ = display::newTextField(view(), w / 2, boxY, 260, 40);
  field_->id = "name_field";
  field_->placeholder = "Developer Name";
  field_->keyboard = display::TextField::Keyboard::Email;
  field_->font = fontname;
  field_->fontSize = 22;
  field_->align = display::Align::Center;
  field_->textColor = ui::colour(p.textblack);
  field_->setListener([this](display::TextField& f, const display::TextField::Event& e) { onField(f, e); });
  // Set before the timer starts, because suggest places its text by it.
  suggestionY_ = boxY + 50;

  suggestionTimer_ = every(3000, [this] { suggest(); });
}

void DevNameScene::onField(display::TextField& field, const display::TextField::Event& e) {
  using Phase = display::TextField::Event::Phase;
  switch (e.phase) {
    case Phase::Editing: {
      DevNameEdit edit = editDevName(field.text(), static_cast<size_t>(constants.apptitlelimit));
      // The error sound is for forbidden characters. Text that is merely too long is shortened in
      // silence.
      if (edit.rejected) ui::playSfx("sfx_error");
      // Written back only when the filter changed something, so ordinary typing leaves the field
      // untouched.
      if (edit.text != field.text()) field.setText(edit.text);
      break;
    }
    case Phase::Ended:
      if (display::keyboardFocus() == &field) display::setKeyboardFocus(nullptr);
      break;
    case Phase::Submitted:
      submit(field.text());
      break;
    case Phase::Began:
      break;
  }
}

void DevNameScene::suggest() {
  ui::playSfx("sfx_slide");
  // The previous suggestion goes first, so that two never overlap. On the first round there is
  // none.
  if (display::Text* old = suggestion_.get()) old->removeSelf();
  double w = display::contentWidth();
  // The draw runs from 1 to the size of the list, hence the minus 1 in the index below.
  int pick = rnd::between(1, static_cast<int>(kDevNameSuggestions.size()));
  // Starts one screen width to the right of its final place: with w at 320 it slides from 480 to
  // 160.
  display::Text* t = ui::text(view(), std::string("Suggestion: ") + kDevNameSuggestions[pick - 1], w + w / 2,
                              suggestionY_, 14, ui::palette().red);
  t->id = "suggestion";
  suggestion_ = t;
  transition::to(t, {.x = w / 2}, {.time = 200});
}

void DevNameScene::submit(const std::string& typed) {
  // A second submit during the scene change would name the studio and start the change again.
  if (submitted_) return;
  submitted_ = true;
  // Stopped here already, so that no suggestion can arrive between the submit and the hiding of
  // the screen.
  timers::cancel(suggestionTimer_);
  nameStudio(typed);  // saved with the funds
  if (display::keyboardFocus() == field_) display::setKeyboardFocus(nullptr);
  scene::gotoScene("m_funds", {.effect = scene::Effect::FromRight, .time = 200, .params = {}});
}

}  // namespace

void registerDevName() {
  scene::registerScene("m_devname", [] { return std::make_unique<DevNameScene>(); });
}
