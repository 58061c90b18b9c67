#pragma once
// The completion overlay over the dashboard: celebrates a finished app or update and, once
// hidden, hands the experience for it to the dashboard's earnXP.
void registerAppComplete();
