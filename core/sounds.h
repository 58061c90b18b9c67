#pragma once
// The sound table: each key the game plays and the file beside the art folder that holds it.
// The start-up loads them all once; effects play only while sfx is 1, music only while music is 1.
#include <array>

struct SoundFile {
  const char* key;
  const char* file;
};

inline constexpr std::array<SoundFile, 18> kSounds = {{
    {"mus_main", "track_main.mp3"},
    {"mus_game", "track_game.mp3"},
    {"sfx_keyboard1", "sfx_keyboard1.mp3"},
    {"sfx_error", "sfx_error.mp3"},
    {"sfx_slide", "sfx_slide.mp3"},
    {"sfx_popout", "sfx_popout.mp3"},
    {"sfx_coin", "sfx_coin.mp3"},
    {"sfx_addxp", "sfx_addxp.mp3"},
    {"sfx_levelup", "sfx_levelup.mp3"},
    {"sfx_appcomplete", "sfx_appcomplete.mp3"},
    {"sfx_beep1", "sfx_beep1.mp3"},
    {"sfx_beep2", "sfx_beep2.mp3"},
    {"sfx_beep3", "sfx_beep3.mp3"},
    {"sfx_cheer", "sfx_cheer.mp3"},
    {"sfx_droptable", "sfx_droptable.mp3"},
    {"sfx_thud", "sfx_thud.mp3"},
    {"sfx_fallwhistle", "sfx_fallwhistle.mp3"},
    {"sfx_conk", "sfx_conk.mp3"},
}};
