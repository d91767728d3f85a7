// Connects the game's managers to one another at start-up. The clan, war and hair managers and
// the simulation talk through small listener interfaces that each side declares; none of them
// reaches for another's singleton on its own, so the links are made here, once, in one place.
// Call before the catalogue is first read: the hair manager must be registered to receive its
// sections of the settings file.
// purgeGameManagers undoes it, for a new run in the same process (tests, the desktop runner).
#pragma once

namespace app {

void connectManagers();
// Ends the running scene (its screens hold links to the managers), then drops the game's managers
// (packet and server connection, clan, hair, war and battle, player, tutorial, catalogue) in the
// reverse order of their creation, before the store and engine they hold links to go.
void purgeGameManagers();

}  // namespace app
