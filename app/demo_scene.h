#pragma once
// A small scene of the engine's own, for trying the driver and the window without the game.
void registerDemoScene();
