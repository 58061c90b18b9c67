#pragma once
// The credits page m_credits: who made the game; a tap anywhere goes back to the title.
void registerCredits();
