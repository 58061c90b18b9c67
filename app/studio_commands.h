#pragma once
// The driver's studio file commands, in every build's driver (headless, the window's --drive, the
// page): `export FILE` writes the studio file the player would get to FILE and answers the name
// it goes by; `import FILE` hands FILE in as the player's pick: refused with the reason, or
// answered with the studio's name while the question "Replace this studio with <name>?" shows.
void addStudioCommands();
