#pragma once
// Scenes of the engine's own, for trying the driver and the window without the game:
// dev_demo (a button that counts taps) and dev_bench (200 objects always moving).
void registerDemoScenes();
