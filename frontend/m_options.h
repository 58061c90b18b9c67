#pragma once
// The options screen m_options: sound, music and vibration switches and the colour themes.
void registerOptions();
