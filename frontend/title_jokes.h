/*
 * Holds the joke texts as a constant table in a header, so that code including it can pick a line
 * by index without loading anything.
 */
#pragma once
// The developer's one-liners for the joke balloon on the title screen.
#include <array>

// The size is part of the type and has to change with the list. One entry more than 22 does not
// compile, but one fewer does, and leaves a null pointer at the end for a reader to trip over.
// Valid indexes are 0 to 21. The strings are literals that live as long as the program, so nobody
// frees them.
inline constexpr std::array<const char*, 22> kTitleJokes = {{
    "I named my first app Perfect. The reviews disagreed.",
    "My desk is tidy. The mess has all moved into my code.",
    "I asked my mug for advice. It said: more coffee.",
    "My app has one user. Hi Mum, thanks for the five stars!",
    "I fixed one bug today. Two of its cousins came to visit.",
    "This trash bin is full of great ideas. Mostly mine.",
    "I tried coding from bed. My pillow asked for a raise.",
    "My laptop fan sounds like a jet engine. Still no free flights.",
    "I wrote a to-do app. It is still on my to-do list.",
    "Why is the carpet so calm? It never ships on a Friday.",
    "My keyboard knows all my secrets. Mostly typos.",
    "I launched at midnight. The only download was my own.",
    "My budget app says I can't afford to finish my budget app.",
    "I told the client it would take a week. That was last spring.",
    "My studio pivoted six times. Now it just spins in place.",
    "I drink coffee to write code, and write code to buy coffee.",
    "A user asked for a dark mode. I switched off the lights.",
    "My app crashed during the demo. At least it crashed on time.",
    "I backed up my work, then backed up the backup, then napped.",
    "My weather app is never wrong. It only forecasts yesterday.",
    "My desk plant grows faster than my download count.",
    "I asked for honest feedback. My cat walked across the keyboard.",
}};
