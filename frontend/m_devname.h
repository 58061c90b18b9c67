#pragma once
// The new-studio screen m_devname: the player types the developer name. No back key here.
void registerDevName();
