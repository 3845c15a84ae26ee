#pragma once
// The components of the object an id names. Ids live in the foundation, which
// knows no objects, so the look-ups are free functions of the game.
#include "foundation/SIDHolder.h"

class CComponent_Action;
class CComponent_Modifier;
class CComponentOwner;

// The component owner of a player, soldier, the battle world (any id), a live
// cast or a learned spell; null for other kinds and unknown ids.
CComponentOwner* GetHolderComponentOwner(const SIDHolder& holder);

// Kind 4 of a player, soldier, the battle world, a live cast or a learned
// spell; null for other kinds, unknown ids and objects without one.
CComponent_Action* GetActionComponent(const SIDHolder& holder);
// Kind 1 of the same objects.
CComponent_Modifier* GetModifierComponent(const SIDHolder& holder);
