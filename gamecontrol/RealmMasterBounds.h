#pragma once
// What a realm master may have the host hand every player. Anybody becomes a
// realm master by entering a map nobody plays, so the host lets through only
// what a realm's conversations and scripts can send: each reward in a form and
// amount that one of them sends, quest events in the forms the quests raise
// them, and quest variables only as the sender's own map counts them.
#include "foundation/C2String.h"

#include <cstdint>

struct SGCM_GiveReward;
struct SGCM_OnQuestEvent;

namespace realm_master_bounds
{
// The experience the living ghost and the stone idol give every player, and
// the relic the idol takes: the rewards scripts send through the host.
constexpr int32_t kScriptExperience = 200;
inline constexpr char16_t kScriptOfferedRelic[] = u"Bone_Relic";

// Reads what the conversations of the game's data ("Cfg\Conversation\")
// can give, once per base directory. The host does it as it opens its game to
// others, so that no frame of the play reads files for a remote reward.
void PrepareConversationRewards();
// Whether a reward is one that a conversation of the game's data or a script
// sends through the host, with the same kind, amount and item. Read from the
// table PrepareConversationRewards made; without one (a base directory it
// was not made for) the files are read here.
bool IsRewardOfTheGame(const SGCM_GiveReward& reward);
// Whether a reward is one a realm's script hands one user of its map itself
// (not through the host): an item put away or handed over, or items of one
// type taken (at least one). Such scripts give no gold, points or
// experience; an item named must be one the game knows, when it knows its items.
bool IsRewardForOneUser(const SGCM_GiveReward& reward);
// Forgets what was read of the conversations (tests that change the data).
void ForgetConversationRewards();

// Whether a quest event has a form the quests raise: a known type; the second
// parameter 0 where the type gives none; a state change names a quest of the
// host's quest list and a state a quest has; an item got at least one.
bool IsQuestEventOfTheGame(const SGCM_OnQuestEvent& event);

// The completed quests of the host's quest list whose rewards give this much
// experience, by their ids: what a user's quest completion may claim of the realm.
A2Array<C2String> CompletedQuestsRewardingExperience(int32_t amount);

// Whether a quest variable is one the CountSoldiers command of that quest
// sets for the sender's map (its realm's map): the quest on the host's list,
// a count of at least 0, not added.
bool IsQuestVariableItsMapCounts(uint32_t questHash, const C2String& variable, int32_t value, bool add,
                                 const C2String& senderMap);
} // namespace realm_master_bounds
