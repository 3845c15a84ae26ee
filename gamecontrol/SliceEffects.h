#pragma once
// The effects of an object's effect component in a game slice: collected on
// the realm master, applied on the other machines.
#include "foundation/A2Array.h"

class CComponentOwner;
struct SGameSliceEffect;

// Appends one record per effect of the owner's effect component, in ascending
// instance id, leaving out object effects; nothing without the component.
void CollectSliceEffects(CComponentOwner* owner, A2Array<SGameSliceEffect>& out);
// Makes the owner's effect component hold the slice's effects (its object
// effects stay): local effects the slice does not name stop, those it names
// stay as they run, the others are added under the slice's ids. Anchor objects
// are looked up by their ids; one that is not found anchors to nothing.
// Nothing without the component.
void ApplySliceEffects(CComponentOwner* owner, const A2Array<SGameSliceEffect>& effects);
