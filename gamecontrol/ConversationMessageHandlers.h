#pragma once
// The handling of the running NPC conversation's messages: on the realm
// master the talking user's values, choices and skips; on a client the
// start of a conversation, whose talking machine answers with its values.
#include "gamecontrol/protocol/CGameMessageTable.h"

#include <cstdint>

class CClientGameControl;
class CRealmControl;

// CONVERSATION_VARIABLES, CONVERSATION_SELECT and SKIP_CUTSCENE from a realm
// user; the first two act only for the user whose hero talks, a skip while a
// conversation runs too.
void RegisterConversationMessageRows(CGameMessageTable<CRealmControl>& table);
// CONVERSATION_START from the realm master (or through the server that hosts
// it): the talking user's machine sends its values.
void RegisterConversationClientMessageRows(CGameMessageTable<CClientGameControl>& table);

// SKIP_CUTSCENE while no conversation runs: a cutscene skip for all users.
void ForwardCutsceneSkip(CRealmControl& realm, const uint8_t* block, uint32_t length);
