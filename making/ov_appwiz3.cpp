// Wizard step 3: the price and the custom icon; Okay spends the cost, writes the app record and
// opens the coding screen.
// Test ids: line1, line2, icon, price, price_coin, price_left, price_right, back, okay, and
// those of wizard_kit.h.
#include "making/ov_appwiz3.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/keyhandler.h"
#include "core/one_time_balloon.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "making/app_commit.h"
#include "making/icon_picture.h"
#include "making/wizard_kit.h"
#include "platform/files.h"
#include "platform/photos.h"
#include "platform/scene.h"
#include "platform/storereview.h"

namespace {

// Shared by the first icon and by a picked photo, so the photo lands exactly where the old icon
// was.
constexpr double kIconY = 190;

// Price and icon stay in the scene until okay() copies them to newapp, so going back leaves
// newapp's own price and icon untouched. committed_ closes the screen to further input once the
// design is written, and alive_ protects the photo callbacks that may arrive after the scene is
// gone.
class AppWiz3Scene : public BackKeyScene {
 public:
  void create(const scene::Params& params) override {
    slot_ = static_cast<int>(params.number("appID", newapp.appID));
    if (newapp.update && player.apps.has(slot_)) {
      price_ = player.apps[slot_].price;
      iconFile_ = player.apps[slot_].appicon;
    } else {
      // A new app starts at price 1 if the player's skill allows it, otherwise free: skill_price 5
      // gives 1, while 0 or a negative value gives 0.
      price_ = std::min(1, std::max(0, player.skill_price));
    }
    ui::playSfx("sfx_slide");
    build();
    if (whichPlatform == Platform::android && player.tutorial9 == 0) {
      after(500, [] { showOneTimeBalloon(26, &Player::tutorial9); });
    }
  }

  // The flag is cleared first: pending permission and photo callbacks hold their own share of it
  // and test it before touching this scene. Deleting the scratch files is best effort, and an
  // error is ignored.
  void destroy() override {
    *alive_ = false;
    std::string error;
    for (const auto& f : scratch_) files::removeDocument(f, error);
  }

 private:
  void build() {
    display::Group* v = view();
    const Palette& p = ui::palette();
    double w = display::contentWidth();
    wizard::buildFrame(v, 3);
    line1_ =
        ui::text(v, newapp.update ? "Would you like to change your" : "A bestselling app needs a winning",
                 w / 2, 90, 15, p.textwhite);
    line1_->id = "line1";
    line2_ = ui::text(v, newapp.update ? "app icon and price?" : "app icon. Please choose one.", w / 2, 108,
                      15, p.textwhite);
    line2_->id = "line2";

    display::Image* icon = nullptr;
    // The default art steps in both when no icon is set and when the stored file can't be loaded.
    if (!iconFile_.empty()) icon = display::newImageRect(v, iconFile_, 90, 90, display::Folder::Documents);
    if (!icon) icon = display::newImageRect(v, wizard::defaultIconArt(), 90, 90);
    if (icon) {
      icon->x = w / 2;
      icon->y = kIconY;
      setIconButton(icon);
    }

    double py = 290;
    display::Rect* box = display::newRoundedRect(v, w / 2, py, 200, 44, 6);
    box->fill = ui::colour(p.white);
    coin_ = display::newImage(v, "art/icon_coin.png");
    if (coin_) {
      coin_->x = w / 2 - 22;
      coin_->y = py;
      coin_->id = "price_coin";
    }
    priceText_ = ui::text(v, "", w / 2 + 4, py, 20, p.textblack);
    priceText_->id = "price";
    // The arrows keep the price between 0 and skill_price. A stored price above that limit is
    // shown as it is and can only be lowered.
    wizard::arrowButton(v, "price_left", w / 2 - 100, py, true, [this] {
      if (price_ > 0) setPrice(price_ - 1);
    });
    wizard::arrowButton(v, "price_right", w / 2 + 100, py, false, [this] {
      if (price_ < player.skill_price) setPrice(price_ + 1);
    });
    setPrice(price_);

    // After okay() there is a 500 ms wait before the coding screen opens. The committed_ test
    // keeps the on-screen back button from leaving during that time.
    wizard::bottomButtons(v, wizard::backButton("ov_appwiz2", slot_, [this] { return committed_; }),
                          {.id = "okay", .icon = "art/icon_okay.png", .onRelease = [this] { okay(); }});
  }

  // Takes out the icon shown so far and makes the new one tappable. The old one must go before
  // icon_ is overwritten, as that is the only handle to it.
  void setIconButton(display::Object* icon) {
    if (display::Object* old = icon_.get()) old->removeSelf();
    icon->id = "icon";
    icon_ = icon;
    ui::makeButton(icon, {.onRelease = [this] { chooseIcon(); }, .lit = display::Color{0.8, 0.8, 0.8, 1}});
  }

  void setPrice(int price) {
    price_ = price;
    priceText_->setText(price == 0 ? "free" : std::to_string(price));
    if (coin_) coin_->isVisible = price != 0;
  }

  // Android asks for the storage permission at run time from 6.0 on; older versions granted it
  // with the install. A phone that does not say its version is taken to be a recent one.
  static bool needsStoragePermission() {
    // Only the leading digits count: "5.1.1" gives 5 and needs no request, "13" gives 13 and does.
    // When the text is empty or starts with another character, i stays 0 and the answer is yes.
    // Stopping after four digits keeps major from overflowing.
    if (whichPlatform != Platform::android) return false;
    const std::string version = storereview::systemVersion();
    int major = 0;
    std::size_t i = 0;
    for (; i < version.size() && i < 4 && version[i] >= '0' && version[i] <= '9'; ++i)
      major = major * 10 + (version[i] - '0');
    return i == 0 || major >= 6;
  }

  // The picker opens at once if no permission is needed or it is already granted, otherwise only
  // after the player grants it. On refusal the icon stays as it was.
  void chooseIcon() {
    if (committed_) return;
    auto alive = alive_;
    if (needsStoragePermission() && photos::storagePermission() != photos::Permission::Granted) {
      photos::PermissionTexts texts;
      texts.critical = true;
      texts.rationaleTitle = "Storage access required";
      texts.rationaleText = "Storage access is required to use custom app icons. Re-request now?";
      texts.settingsTitle = "Alert";
      texts.settingsText = "Without access to Storage, " + gametitle +
                           " cannot use custom app icons. Please grant access to Storage within Settings.";
      photos::requestStoragePermission(texts, [this, alive](bool granted) {
        if (*alive && granted) openPicker();
      });
      return;
    }
    openPicker();
  }

  void openPicker() {
    if (!photos::hasAlbum()) return;
    auto alive = alive_;
    photos::pick([this, alive](const photos::Picked& picked) {
      if (*alive && picked.ok) usePhoto(picked.file);
    });
  }

  void usePhoto(const std::string& path) {
    // Checked again here because the picker answers later, and Okay may have been pressed in
    // between.
    if (committed_) return;
    // appphotoID moves on only in okay(), so every pick in one visit uses the same icon name, such
    // as app7.png. The scratch names do differ: photo_pick1.tmp, then photo_pick2.tmp, counted by
    // the successful picks.
    std::string iconName = "app" + std::to_string(player.appphotoID) + ".png";
    std::string scratch = "photo_pick" + std::to_string(scratch_.size() + 1) + ".tmp";
    display::Group* shown =
        iconpicture::makeIcon(view(), display::contentWidth() / 2, kIconY, path, scratch, iconName);
    // On failure iconFile_ and the icon button are left alone, so the earlier choice still stands.
    if (!shown) {
      ui::playSfx("sfx_error");
      return;
    }
    scratch_.push_back(scratch);
    setIconButton(shown);
    iconFile_ = iconName;
    ui::playSfx("sfx_slide");
    line1_->setText("Fantastic!");
    line2_->setText("Please don't forget to set a price.");
  }

  // Setting committed_ before anything else makes a second tap harmless. The photo number is
  // raised and saved even if no photo was picked, so the next app gets a fresh file name. Icon and
  // price must be in newapp before commitDesign() runs, and the app is read back only afterwards
  // to give the coding screen its complexity and bugs.
  void okay() {
    if (committed_) return;
    committed_ = true;
    player.appphotoID += 1;
    settings.set(playerKey(&Player::appphotoID), static_cast<long long>(player.appphotoID));
    newapp.icon = iconFile_;
    newapp.price = price_;
    commitDesign();
    // The wizard is over: a back press now must not lead into a second commit.
    removeKeyHandler();
    const App& app = player.apps[newapp.appID];
    scene::Params params = scene::Params()
                               .set("appID", newapp.appID)
                               .set("complexity", app.complexity)
                               .set("bugs", app.bugs)
                               .set("update", newapp.update ? 1 : 0);
    // The parameters are captured by value, since the locals are gone when the timer fires.
    after(500, [params] {
      scene::gotoScene("m_game", {.effect = scene::Effect::FromRight, .time = 200, .params = params});
    });
  }

  int slot_ = 1;
  int price_ = 1;
  std::string iconFile_;
  bool committed_ = false;
  std::vector<std::string> scratch_;
  // Held jointly with the callbacks, so they can still read it after the scene itself is
  // destroyed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  display::Weak<display::Object> icon_;
  display::Image* coin_ = nullptr;
  display::Text* priceText_ = nullptr;
  display::Text* line1_ = nullptr;
  display::Text* line2_ = nullptr;
};

}  // namespace

void registerAppWiz3() {
  scene::registerScene("ov_appwiz3", [] { return std::make_unique<AppWiz3Scene>(); });
  wizard::backKeyToStep("ov_appwiz3", "ov_appwiz2");
}
