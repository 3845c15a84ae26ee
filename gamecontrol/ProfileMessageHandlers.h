#pragma once
// The received game messages that change the character profile's shared
// campaign: lair generators and story data. Each receiver (client, realm,
// server) adds its rows to its table.
#include "gamecontrol/protocol/CGameMessageTable.h"

class CClientGameControl;
class CRealmControl;
class CServerGameControl;

// BUILD_GENERATOR and DESTROY_GENERATOR from the realm master or the server;
// ADD_STORYDATA and DELETE_STORYDATA from the server: applied as the host's.
void RegisterProfileMessageRows(CGameMessageTable<CClientGameControl>& table);
// BUILD_GENERATOR and DESTROY_GENERATOR from a realm user: the realm master
// builds or destroys and tells the others.
void RegisterProfileMessageRows(CGameMessageTable<CRealmControl>& table);
// ADD_STORYDATA and DELETE_STORYDATA from a user: the host applies and tells
// the other clients.
void RegisterProfileMessageRows(CGameMessageTable<CServerGameControl>& table);
