/*
 * Counts, takes and gives items in the bag of the user who owns a given hero, on whichever machine
 * that bag lies. HeroOwnerOf first decides whether the hero belongs to this machine or to another
 * user. A bag here is counted at once; for a remote one CountItems stores a question and sends a
 * query, which AnswerInventoryQuery answers on the user's machine. OnInventoryCount writes the
 * reply into the stored question, and a later CountItems call hands it out and removes it. Callers
 * therefore have to poll CountItems with the same script type, hero and item.
 */
#include "scripts/framework/ActingUserInventory.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kInventoryQueryKey = u"InventoryQuery";
constexpr const char16_t* kInventoryCountKey = u"InventoryCount";

enum class EHeroOwner
{
    None,  // no realm master here, or the unit is nobody's hero
    Own,   // this machine's hero: its own profile holds the bag
    Remote // another user's
};

// Whose bag the hero's is, as the realm master sees it.
EHeroOwner HeroOwnerOf(const CSoldier& hero, CClientGameControl*& control, uint32_t& userId)
{
    // Control may stay null although the result is Own, which is the single-player case. Callers
    // must test it before they use the realm; for a Remote result it is set and has a local realm.
    userId = 0;
    control = CMainCore::FindGameControl();
    // A single-player game has no game control: every hero is this machine's.
    if (control == nullptr)
        return EHeroOwner::Own;
    if (control->GetLocalRealm() == nullptr)
        return EHeroOwner::None;
    userId = control->FindUserIdByHero(hero.id);
    if (userId != 0)
        return userId == control->GetOwnUserId() ? EHeroOwner::Own : EHeroOwner::Remote;
    // A realm whose users are not listed yet: only the battle's own hero is known.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetLocalHeroId() == static_cast<int32_t>(hero.id))
    {
        userId = control->GetOwnUserId();
        return EHeroOwner::Own;
    }
    return EHeroOwner::None;
}

int32_t CountOwnProfileItems(uint32_t itemHash)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? CountActingUserItems(profile->HeroInventory, itemHash) : 0;
}
} // namespace

int32_t CountActingUserItems(const CInventory& inventory, uint32_t itemHash)
{
    // Summed in 64 bits so that many large stacks cannot overflow before the clamp. A negative
    // stack counts as 0: stacks of 20, -3 and 5 give 25.
    int64_t count = 0;
    for (const auto& entry : inventory.GetItems())
    {
        const CArtifact* item = entry.second;
        if (item == nullptr)
            continue;
        bool matches = item->definitionId == itemHash;
        // The name is hashed only when the id differs, so an item that fits both ways is still
        // counted once.
        if (!matches)
            if (const SArtifactProperties* definition = artifact_services::FindDefinition(item->definitionId))
                matches = HashName(UnitsOf(definition->name.ToLower())) == itemHash;
        if (matches)
            count += std::max<int32_t>(0, item->stackCount);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, CActingUserInventory::kMaxCount));
}

// At most one question fits, because CountItems adds one only after this search has failed.
int32_t CActingUserInventory::FindQuestion(int32_t scriptTypeId, uint32_t userId, uint32_t itemHash) const
{
    for (int32_t i = 0; i < m_pending.GetCount(); ++i)
    {
        const SQuestion& question = m_pending[i];
        if (question.scriptTypeId == scriptTypeId && question.userId == userId && question.itemHash == itemHash)
            return i;
    }
    return -1;
}

// A remote count takes several calls: the first asks and returns Pending, later ones wait, and the
// one that finds the answer returns Known. That ends the question, so a further call asks afresh.
// The count stays 0 unless the result is Known.
EActingUserAnswer CActingUserInventory::CountItems(int32_t scriptTypeId, const CSoldier& hero, uint32_t itemHash,
                                                   int32_t& count)
{
    count = 0;
    CClientGameControl* control = nullptr;
    uint32_t userId = 0;
    const EHeroOwner owner = HeroOwnerOf(hero, control, userId);
    if (owner == EHeroOwner::None)
        return EActingUserAnswer::Unavailable;
    if (owner == EHeroOwner::Own)
    {
        count = CountOwnProfileItems(itemHash);
        return EActingUserAnswer::Known;
    }

    CRealmControl* realm = control->GetLocalRealm();
    const int32_t index = FindQuestion(scriptTypeId, userId, itemHash);
    if (!realm->IsRealmUser(userId))
    {
        // The user has left the realm, so the question is dropped here and does not linger in the
        // list.
        if (index >= 0)
            m_pending.RemoveAt(index);
        return EActingUserAnswer::Unavailable;
    }
    if (index < 0)
    {
        SQuestion question;
        question.scriptTypeId = scriptTypeId;
        question.userId = userId;
        question.itemHash = itemHash;
        question.askedAt = platform::TimeGetTime();
        m_pending.Add(question);
        C2Archive archive;
        // The order type, key, item hash, unit id must match the reads in AnswerInventoryQuery.
        archive.WriteInt32(scriptTypeId);
        archive.WriteString(C2String(kInventoryQueryKey));
        archive.WriteInt32(itemHash);
        archive.WriteInt32(hero.id);
        realm->SendArchiveToUser(userId, EGCM_SCRIPT_MESSAGE, archive, true, false, 0);
        return EActingUserAnswer::Pending;
    }
    // A copy, since RemoveAt takes the element out before its count is used.
    const SQuestion question = m_pending[index];
    // Tested before the timeout, so an answer that has arrived still counts when the script polls
    // late.
    if (question.answered)
    {
        m_pending.RemoveAt(index);
        count = question.count;
        return EActingUserAnswer::Known;
    }
    // Unsigned difference: the real-time clock wraps.
    if (platform::TimeGetTime() - question.askedAt >= kAnswerTimeoutMs)
    {
        m_pending.RemoveAt(index);
        return EActingUserAnswer::Unavailable;
    }
    return EActingUserAnswer::Pending;
}

void CActingUserInventory::Forget(int32_t scriptTypeId)
{
    // Runs backwards because a removal moves the later elements down; going forwards would skip
    // the one after each removal.
    for (int32_t i = m_pending.GetCount() - 1; i >= 0; --i)
        if (m_pending[i].scriptTypeId == scriptTypeId)
            m_pending.RemoveAt(i);
}

bool CActingUserInventory::OnInventoryCount(uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (block == nullptr || length < 2)
        return false;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    uint32_t itemHash = 0;
    // A count is never negative: read unsigned, so that a huge one clamps high.
    uint32_t count = 0;
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    archive.ReadInt32(itemHash);
    archive.ReadInt32(count);
    // One overrun test after the reads covers them all, so a block that is too short is refused
    // before any value is used.
    if (archive.HasOverrun() || !key.EqualsNoCase(kInventoryCountKey))
        return false;
    // Only the asked user answers, and only once.
    const int32_t index = FindQuestion(typeId, sender, itemHash);
    if (index < 0 || m_pending[index].answered)
        return false;
    m_pending[index].answered = true;
    // The limit is applied while the value is still unsigned: 4294967295 becomes 9999, where a
    // cast first would have made it -1.
    m_pending[index].count = static_cast<int32_t>(std::min<uint32_t>(count, kMaxCount));
    return true;
}

// The id must be that of a definition, not the hash of a name; FindItemPropertiesId turns one into
// the other. True means that the removal was requested, not that the bag held the full amount.
bool CActingUserInventory::TakeItems(const CSoldier& hero, uint32_t propertiesId, int32_t amount)
{
    CClientGameControl* control = nullptr;
    uint32_t userId = 0;
    const EHeroOwner owner = HeroOwnerOf(hero, control, userId);
    if (owner == EHeroOwner::None)
        return false;
    if (control == nullptr)
    {
        // Single player: what the reward's own handler would do here.
        CCharacterProfile* profile = CMainCore::FindProfile();
        if (profile == nullptr)
            return false;
        profile->HeroInventory.RemoveItemsOfType(propertiesId, amount, true);
        return true;
    }
    SGCM_GiveReward reward;
    reward.m_Kind = SGCM_GiveReward::kItemRemoval;
    reward.m_Amount = amount;
    reward.m_LootKind = 0;
    reward.m_LootValue = propertiesId;
    const auto record = reward.ToRecord();
    // The master's own user: the realm hands the block to this machine's client.
    control->GetLocalRealm()->SendToUser(userId, record.Data(), record.Size(), true, false, 0);
    return true;
}

bool CActingUserInventory::GiveToUser(const CSoldier& hero, const SGCM_GiveReward& reward)
{
    CClientGameControl* control = nullptr;
    uint32_t userId = 0;
    const EHeroOwner owner = HeroOwnerOf(hero, control, userId);
    // Without a game control there is no realm to send through, so a single-player game gets false
    // here although the hero counts as its own.
    if (owner == EHeroOwner::None || control == nullptr)
        return false;
    const auto record = reward.ToRecord();
    control->GetLocalRealm()->SendToUser(userId, record.Data(), record.Size(), true, false, 0);
    return true;
}

uint32_t CActingUserInventory::FindItemPropertiesId(uint32_t itemHash)
{
    CArtifactPropertiesMap* definitions = artifact_services::Definitions();
    if (definitions == nullptr)
        return 0;
    // The id wins over the name, which spares the walk through every definition and its name
    // hashing.
    if (definitions->Contains(itemHash))
        return itemHash;
    for (const auto& [id, definition] : definitions->objects)
        if (definition != nullptr && HashName(UnitsOf(definition->name.ToLower())) == itemHash)
            return id;
    return 0;
}

bool AnswerInventoryQuery(const uint8_t* block, uint32_t length)
{
    if (block == nullptr || length < 2)
        return false;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    uint32_t itemHash = 0;
    uint32_t unitId = 0;
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    archive.ReadInt32(itemHash);
    // The unit id is not needed for the count, which comes from this machine's own profile;
    // reading it lets the overrun test notice a block cut short.
    archive.ReadInt32(unitId);
    if (archive.HasOverrun() || !key.EqualsNoCase(kInventoryQueryKey))
        return false;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return false;
    C2Archive answer;
    // Type id and item hash go back unchanged because the master finds its question by them,
    // together with the sender's user id.
    answer.WriteInt32(typeId);
    answer.WriteString(C2String(kInventoryCountKey));
    answer.WriteInt32(itemHash);
    answer.WriteInt32(CountOwnProfileItems(itemHash));
    control->SendArchiveMessage(0, EGCM_SCRIPT_MESSAGE, answer, true, 0);
    return true;
}

// Points at the object inside the scripting module, so look it up when needed and do not keep it
// beyond the module's life.
CActingUserInventory* FindActingUserInventory()
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    return module != nullptr ? &module->GetActingUserInventory() : nullptr;
}
