#pragma once
// Commands from the engine's threads to the game core. The program installs the
// game core's queue once; the graphics thread and the render core post through
// here, so that they need no game header.
class CCoreThreadInterchangeData;

using GameCorePoster = void (*)(CCoreThreadInterchangeData* command);

void SetGameCorePoster(GameCorePoster poster);

// Hands the command to the installed queue; without one nobody would free it, so
// it is deleted.
void PostToGameCore(CCoreThreadInterchangeData* command);
