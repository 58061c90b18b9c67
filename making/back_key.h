#pragma once
// The making screens answer the system back key through the front end's one handler
// (frontend/keyhandler.h): listen once shown, stop before hiding.
void listenToBackKey();
void stopListeningToBackKey();
