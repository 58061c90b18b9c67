// Every screen and overlay of the game, registered under its game name. One line per screen
// module; the start-up calls registerScreens() once before the first scene.
#include "start/screens.h"

#include "charts/m_charts.h"
#include "dashboard/m_menu.h"
#include "dashboard/ov_confirmdelete.h"
#include "dashboard/ov_mktgcampaign.h"
#include "dashboard/ov_ovrelund.h"
#include "dashboard/ov_upgradeappshop.h"
#include "economy/ov_earnoffline.h"
#include "frontend/m_credits.h"
#include "frontend/m_devname.h"
#include "frontend/m_funds.h"
#include "frontend/m_options.h"
#include "frontend/m_title.h"
#include "frontend/ov_askforreview.h"
#include "frontend/ov_chooserating.h"
#include "frontend/ov_confirmimport.h"
#include "frontend/ov_confirmquit.h"
#include "frontend/ov_pausegame.h"
#include "frontend/ov_studionotice.h"
#include "frontend/ov_tutorial.h"
#include "making/m_game.h"
#include "making/ov_appcomplete.h"
#include "making/ov_applaunch.h"
#include "making/ov_appwiz1.h"
#include "making/ov_appwiz2.h"
#include "making/ov_appwiz3.h"
#include "progression/m_shop.h"
#include "progression/ov_confirmbuy.h"
#include "progression/ov_levelup.h"
#include "start/m_load.h"

// Fills the scene registry by calling the register function of each screen module in turn. Scenes
// are opened by a name given as text, so the compiler does not notice a screen left out here; a
// new module needs both its include and its call. freshGame runs this after the state reset and
// the sound loading, and startGame opens m_load only later, once the save has been read.
void registerScreens() {
  // Hands over a name and a factory, so no loading scene is built yet; m_load must be known before
  // startGame goes to it.
  registerLoad();
  registerEarnOffline();
  registerAppWiz1();
  registerAppWiz2();
  registerAppWiz3();
  registerCodingScreen();
  registerAppComplete();
  registerAppLaunch();
  registerMenu();
  registerConfirmDelete();
  registerUpgradeAppShop();
  registerCampaignOverlay();
  registerOvrelundOverlay();
  registerShop();
  registerConfirmBuy();
  registerLevelUpOverlay();
  registerCharts();
  registerTutorialOverlay();
  registerTitle();
  registerDevName();
  registerFunds();
  registerOptions();
  registerCredits();
  registerPauseGame();
  registerConfirmQuit();
  registerChooseRating();
  registerAskForReview();
  registerConfirmImport();
  registerStudioNotice();
}
