#pragma once
// The launch-day overlay over the dashboard: three first sales with their reviews, and now and
// then the AppShop's feature. Calls the dashboard's refreshApp once hidden.
void registerAppLaunch();
