// Wizard step 1: names a new app or edits the title of the one being updated.
// Test ids: line1, line2 (the texts above the box), title_box, title (the input), hint1, hint2,
// cancel, next, and the shared ones of wizard_kit.h.
#include "making/ov_appwiz1.h"

#include <memory>

#include "core/keyhandler.h"
#include "core/one_time_balloon.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "making/title_rules.h"
#include "making/wizard_kit.h"
#include "platform/scene.h"

namespace {

// Fills the shared newapp record as the wizard's first step: create decides between a new app and
// an update, and next stores the title and moves on. The Next button and the keyboard's submit
// both end in next, so the empty-title check holds for either way forward.
class AppWiz1Scene : public BackKeyScene {
 public:
  void create(const scene::Params& params) override {
    // Without an appID the slot is the one after the last app: with 3 apps that is 4, a new app.
    int slot = static_cast<int>(params.number("appID", player.numapps + 1));
    newapp.appID = slot;
    // Reset on each entry, since newapp outlives the scene and could still hold the values of an
    // earlier update.
    newapp.oldtitle = "";
    newapp.update = false;
    // Both tests must pass for an update: with 3 apps, slot 2 is an update if it holds an app,
    // while slot 4 stays a new app whatever the list has there.
    if (slot >= 1 && slot <= player.numapps && player.apps.has(slot)) {
      newapp.oldtitle = player.apps[slot].title;
      newapp.update = true;
    }
    ui::playSfx("sfx_slide");
    build();
    if (newapp.update && player.tutorial6 == 0) {
      after(500, [] { showOneTimeBalloon(11, &Player::tutorial6); });
    }
  }

  void hide(scene::Phase phase) override {
    BackKeyScene::hide(phase);
    if (phase == scene::Phase::Will) {
      // Focus is dropped as the scene starts to leave, and only if this field holds it, so that
      // another field's focus is left alone.
      if (display::keyboardFocus() == field_) display::setKeyboardFocus(nullptr);
    }
  }

 private:
  void build() {
    display::Group* v = view();
    const Palette& p = ui::palette();
    double w = display::contentWidth();
    wizard::buildFrame(v, 1);

    double boxY = 190;
    if (newapp.update) {
      ui::text(v, "Edit your app title?", w / 2, boxY - 50, 16, p.textwhite)->id = "line1";
    } else {
      ui::text(v, "An app needs a clever title.", w / 2, boxY - 62, 16, p.textwhite)->id = "line1";
      ui::text(v, "Please input one.", w / 2, boxY - 42, 16, p.textwhite)->id = "line2";
    }

    box_ = display::newImage(v, "art/na_textbox.png");
    if (box_) {
      box_->x = w / 2;
      box_->y = boxY;
      box_->id = "title_box";
    }
    field_ = display::newTextField(v, w / 2, boxY, 260, 40);
    field_->id = "title";
    field_->placeholder = "APP TITLE";
    field_->keyboard = display::TextField::Keyboard::Email;
    field_->fontSize = 22;
    field_->font = fontname;
    field_->align = display::Align::Center;
    field_->textColor = {0, 0, 0, 1};
    if (newapp.update) field_->setText(newapp.oldtitle);
    field_->setListener([this](display::TextField& f, const display::TextField::Event& e) { onEdit(f, e); });
    // Focus is given when the finger lifts, and returning true for each phase marks the touch as
    // handled here.
    field_->addTouchListener([this](const display::Touch& t) {
      if (t.phase == display::Touch::Phase::Ended) display::setKeyboardFocus(field_);
      return true;
    });

    const char* hint1 = newapp.update ? "Tap next once you're done with" : "App Titles are limited to";
    const char* hint2 = newapp.update ? "your app title." : "14 characters.";
    ui::text(v, hint1, w / 2, boxY + 44, 14, p.textyellow)->id = "hint1";
    ui::text(v, hint2, w / 2, boxY + 62, 14, p.textyellow)->id = "hint2";

    wizard::bottomButtons(v, {.id = "cancel", .icon = "art/icon_cancel.png", .onRelease = [] { cancel(); }},
                          {.id = "next", .icon = "art/icon_next.png", .onRelease = [this] { next(); }});
  }

  // Applies the title rule while the player types, so the field's text is already cut to the limit
  // when next reads it. Text is written back only if the rule changed it, which leaves ordinary
  // typing undisturbed.
  void onEdit(display::TextField& f, const display::TextField::Event& e) {
    using P = display::TextField::Event::Phase;
    if (e.phase == P::Editing) {
      TitleEdit edit = applyTitleRule(e.text, constants.apptitlelimit);
      if (edit.cut || edit.removed) f.setText(edit.text);
      if (edit.cut) ui::playSfx("sfx_error");
      if (edit.removed) ui::playSfx("sfx_error");
    } else if (e.phase == P::Submitted) {
      // Focus goes first, so the keyboard is dismissed even when next refuses an empty title and
      // the scene stays.
      display::setKeyboardFocus(nullptr);
      next();
    }
  }

  // An empty title flashes the box and leaves left_ unset, so the player can try again. Once a
  // title is accepted, left_ stops a second tap or submit from starting another scene change.
  void next() {
    if (left_) return;
    if (field_->text().empty()) {
      wizard::flashRed(*this, box_);
      ui::playSfx("sfx_error");
      return;
    }
    left_ = true;
    // The title reaches newapp only here; leaving by cancel or the back key keeps whatever
    // newapp.title held before.
    newapp.title = field_->text();
    scene::gotoScene("ov_appwiz2", {.effect = scene::Effect::FromRight,
                                    .time = 200,
                                    .params = scene::Params().set("appID", newapp.appID)});
  }

  // Clears the update flag before leaving, as the back key does, so that an abandoned update isn't
  // taken for one still under way.
  static void cancel() {
    newapp.update = false;
    scene::gotoScene("m_menu", {.effect = scene::Effect::FromLeft, .time = 200});
  }

  display::Image* box_ = nullptr;
  display::TextField* field_ = nullptr;
  bool left_ = false;  // a move forward is already on its way
};

}  // namespace

namespace {

// The back key abandons the wizard (and an update begun in it) for the dashboard.
void onBack() {
  newapp.update = false;
  backkey::goBack("m_menu");
}

}  // namespace

// A fresh scene is made on request, so left_ starts out false; the back key handler is tied to the
// same scene name, and the two strings must match.
void registerAppWiz1() {
  scene::registerScene("ov_appwiz1", [] { return std::make_unique<AppWiz1Scene>(); });
  answerBackKey("ov_appwiz1", onBack);
}
