// The host's bounds on what a realm master has it hand every player.
#include "gamecontrol/RealmMasterBounds.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CConversation.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "quests/QuestKeywords.h"
#include "quests/QuestRecords.h"
#include "quests/commands/CQuestCommandsQuest.h"

#include <set>
#include <tuple>

namespace realm_master_bounds
{
namespace
{
// Every field of the block: kind, amount, and the loot entry's five values.
using RewardForm = std::tuple<int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t, int32_t>;

// Flattens a reward into a tuple, so that std::set can order it and one == compares all seven
// values. The order must follow RewardForm: most of the fields share int32_t, so two swapped ones
// would still compile.
RewardForm FormOf(const SGCM_GiveReward& reward)
{
    return {reward.m_Kind,      reward.m_Amount,     reward.m_LootKind, reward.m_LootValue,
            reward.m_LootRarity, reward.m_LootFourth, reward.m_LootType};
}

// The table of rewards together with the base directory it was read from. The read flag tells a
// table that came out empty from one that was never made.
struct SConversationRewards
{
    bool read = false;
    C2String base;
    std::set<RewardForm> forms;
};

// The one shared instance, built on first use. It is returned by reference, so a reset through it
// is what the next lookup sees.
SConversationRewards& ConversationRewards()
{
    static SConversationRewards rewards;
    return rewards;
}

// Every reward that an effect of a conversation file can send, whatever its
// condition: the host cannot tell which line a master's player reached.
const std::set<RewardForm>& RewardsOfTheConversations()
{
    SConversationRewards& rewards = ConversationRewards();
    const C2String& base = GetBaseDirectory();
    // The table holds for one base directory: the same directory returns here without touching a
    // file, another one has everything read again.
    if (rewards.read && rewards.base.Equals(base))
        return rewards.forms;
    rewards.read = true;
    rewards.base = base;
    // Without this, forms read from the earlier directory would still be accepted beside the new
    // ones.
    rewards.forms.clear();
    const C2String folder = base + u"Cfg\\Conversation\\";
    A2Array<C2String> files;
    ListFilesRecursive(folder, u"*.cfg", files, C2String());
    for (const C2String& file : files)
    {
        CConversation conversation;
        ReadConversationCfg(conversation, folder + file, true, false);
        for (int32_t i = 0; i < conversation.GetNodeCount(); ++i)
        {
            const CConversationNode* node = conversation.GetNode(i);
            if (node == nullptr)
                continue;
            for (const CConversationEffect* effect : node->GetEffects())
            {
                SGCM_GiveReward reward;
                // An effect without a reward adds nothing, and a reward that several effects send
                // is kept once.
                if (effect != nullptr && effect->GetReward(reward))
                    rewards.forms.insert(FormOf(reward));
            }
        }
    }
    return rewards.forms;
}

// Builds both script rewards as whole records and compares whole forms, so the fields left at
// their defaults must match too. An experience reward of 200 passes; one of 201, or one of 200
// with a loot field off its default, does not match.
bool IsScriptReward(const SGCM_GiveReward& reward)
{
    SGCM_GiveReward experience;
    experience.m_Kind = SGCM_GiveReward::kExperience;
    experience.m_Amount = kScriptExperience;
    SGCM_GiveReward relic;
    relic.m_Kind = SGCM_GiveReward::kItemRemoval;
    relic.m_Amount = 1;
    relic.m_LootValue = HashName(kScriptOfferedRelic);
    const RewardForm form = FormOf(reward);
    return form == FormOf(experience) || form == FormOf(relic);
}

// Null without a profile or a quest manager. The callers take that differently:
// IsQuestEventOfTheGame skips its quest lookup, while the other two return an empty list or false.
const CQuestManager* HostQuests()
{
    const CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->QuestManager : nullptr;
}

bool CountsVariableFor(const A2Array<CQuestCommand*>& commands, const C2String& variable, const C2String& map)
{
    for (const CQuestCommand* command : commands)
    {
        const auto* count = dynamic_cast<const CQuestCommand_CountSoldiers*>(command);
        // The variable must match in letter case, the map need not. A command that names no map
        // never matches, so an empty sender map finds nothing either.
        if (count != nullptr && count->m_Variable.Equals(variable) && count->m_Map.GetLength() > 0 &&
            count->m_Map.EqualsNoCase(map))
            return true;
    }
    return false;
}

// Depth first over a tree of guarded commands, without recursion: a quest
// file's nesting is the file's to choose.
bool CountsVariableFor(const A2Array<SQuestConditionalCommand>& roots, const C2String& variable, const C2String& map)
{
    // Holds plain pointers into the caller's arrays, which nothing changes during the walk.
    std::vector<const SQuestConditionalCommand*> open;
    for (const SQuestConditionalCommand& root : roots)
        open.push_back(&root);
    while (!open.empty())
    {
        const SQuestConditionalCommand* node = open.back();
        open.pop_back();
        // The guards are not evaluated: a command counts as found whether or not its condition
        // holds at present.
        if (CountsVariableFor(node->commands, variable, map))
            return true;
        for (const SQuestConditionalCommand& child : node->children)
            open.push_back(&child);
    }
    return false;
}

bool CountsVariableFor(const A2Array<SQuestEventCommand>& triggers, const C2String& variable, const C2String& map)
{
    for (const SQuestEventCommand& trigger : triggers)
        if (CountsVariableFor(trigger.commands, variable, map))
            return true;
    return false;
}
} // namespace

// Called for its side effect alone: the table is filled and the returned set is dropped.
void PrepareConversationRewards()
{
    RewardsOfTheConversations();
}

// The script rewards are compared first, so a match there neither needs nor builds the
// conversation table.
bool IsRewardOfTheGame(const SGCM_GiveReward& reward)
{
    return IsScriptReward(reward) || RewardsOfTheConversations().count(FormOf(reward)) != 0;
}

bool IsRewardForOneUser(const SGCM_GiveReward& reward)
{
    constexpr int32_t kLootEntryOneItem = 4;
    // Neither accepted kind uses these three fields, so one test before the switch covers both.
    if (reward.m_LootRarity != 0 || reward.m_LootFourth != 0 || reward.m_LootType != 0)
        return false;
    switch (reward.m_Kind)
    {
    case SGCM_GiveReward::kItem: {
        // An amount of 0 or 1 passes and 2 fails, and the loot kind must be 4.
        if ((reward.m_Amount != 0 && reward.m_Amount != 1) || reward.m_LootKind != kLootEntryOneItem)
            return false;
        CMainCore* core = CMainCore::FindInstance();
        const CArtifactPropertiesMap* items = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
        return items == nullptr || items->Find(reward.m_LootValue) != nullptr;
    }
    case SGCM_GiveReward::kItemRemoval:
        // An amount of 0 passes for kItem but fails here, since a removal has to take something.
        return reward.m_Amount >= 1 && reward.m_LootKind == 0;
    default:
        return false;
    }
}

// Assigning a fresh object resets the read flag along with the forms, so the next lookup reads the
// files even for an unchanged base directory.
void ForgetConversationRewards()
{
    ConversationRewards() = SConversationRewards();
}

bool IsQuestEventOfTheGame(const SGCM_OnQuestEvent& event)
{
    switch (event.m_Type)
    {
    case QUEST_EVENT_ONSTORYDATA:
    case QUEST_EVENT_ONMAPCHANGED:
    case QUEST_EVENT_ONSOLDIERKILLED:
    case QUEST_EVENT_ONSOLDIERKILLEDNAME:
    case QUEST_EVENT_ONSOLDIERGROUPKILLED:
    case QUEST_EVENT_ONVARIABLECHANGED:
        return event.m_Second == 0;
    case QUEST_EVENT_ONITEMGOT:
        return event.m_Second >= 1;
    case QUEST_EVENT_ONQUESTSTATECHANGED: {
        // Both ends are included. The test relies on the quest states being numbered in one run
        // from QUEST_STATE_INACTIVE to QUEST_STATE_HIDDEN.
        if (event.m_Second < QUEST_STATE_INACTIVE || event.m_Second > QUEST_STATE_HIDDEN)
            return false;
        const CQuestManager* quests = HostQuests();
        // For this type the first parameter is the quest's hash, cast to the unsigned type the
        // lookup takes. Without a quest list the hash is not checked.
        return quests == nullptr || quests->FindQuest(static_cast<uint32_t>(event.m_First)) != nullptr;
    }
    // A type not listed above is refused, so a new quest event needs a case here before it can
    // pass.
    default:
        return false;
    }
}

A2Array<C2String> CompletedQuestsRewardingExperience(int32_t amount)
{
    A2Array<C2String> ids;
    const CQuestManager* quests = HostQuests();
    // An amount of 0 or less gives an empty list, even if some quest has a reward entry of that
    // value.
    if (quests == nullptr || amount <= 0)
        return ids;
    for (const CQuest* quest : quests->GetQuests())
    {
        if (quest == nullptr || quest->GetState() != QUEST_STATE_COMPLETED)
            continue;
        // Each entry is compared by itself, not the sum: a quest with entries of 100 and 50
        // experience matches 100 or 50, but not 150. The break keeps a quest with two equal
        // entries from being listed twice.
        for (const SQuestReward& reward : quest->GetRewards())
            if (reward.type == QUEST_REWARD_XP && reward.value == amount)
            {
                ids.Add(quest->GetId());
                break;
            }
    }
    return ids;
}

bool IsQuestVariableItsMapCounts(uint32_t questHash, const C2String& variable, int32_t value, bool add,
                                 const C2String& senderMap)
{
    if (add || value < 0)
        return false;
    const CQuestManager* quests = HostQuests();
    const CQuest* quest = quests != nullptr ? quests->FindQuest(questHash) : nullptr;
    if (quest == nullptr)
        return false;
    if (CountsVariableFor(quest->GetEventCommands(), variable, senderMap))
        return true;
    // Searches every stage, not just the one the quest is in, so a count set by an earlier or
    // later stage is accepted too.
    for (const auto& [number, stage] : quest->GetStages())
        if (CountsVariableFor(stage.eventCommands, variable, senderMap) ||
            CountsVariableFor(stage.conditionalCommands, variable, senderMap))
            return true;
    return false;
}
} // namespace realm_master_bounds
