#pragma once
// Whether the phone's services are stood in for. The stand-ins (adverts that fill and show as a
// card, a game network that signs in, the store's review card, a board kept in memory) are there
// for the headless driver and the tests, which check what the game asks of a phone. The window
// and the page a player runs have none of these services, and each then answers as a device
// without it does: no advert ever loads, nobody signs in, there is no review prompt, and with no
// board address there is no board. Nothing of a stand-in is ever drawn there.
namespace standins {

// Off until a driver or a test turns them on.
void setPresent(bool present);
bool present();

}  // namespace standins
