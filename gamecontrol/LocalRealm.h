#pragma once
// The realm control of this machine, as the game's objects ask for it before
// they announce a change: it exists only while this machine is the realm
// master of its map.
class CRealmControl;

// The main core's client game control's realm, null when there is none.
CRealmControl* GetLocalRealmControl();
// The local realm when it holds at least two users, else null: with one user
// (or none) nobody else is to be told.
CRealmControl* GetSharedRealmControl();
