// The character profile's own state: construction and reset, gold, glory and
// perks, the ink charge and the ink monster's items, trophies, items by
// profile id, skill use counts, the quest folder and the default records of a
// new character.
#include "profile/character/CCharacterProfile.h"

#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2CharacterData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CLairTrapGrid.h"
#include "profile/CBadassManager.h"
#include "quests/CQuestManager.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <cfloat>
#include <climits>

namespace
{
constexpr E2Event kEventGoldChanged = static_cast<E2Event>(6);
constexpr E2Event kEventTrophySlotChanged = static_cast<E2Event>(27);
constexpr E2Event kEventGloryChanged = static_cast<E2Event>(37);
constexpr E2Event kEventGloryLevelReached = static_cast<E2Event>(38);
constexpr E2Event kEventInteractionSwitched = static_cast<E2Event>(44);
constexpr E2Event kEventScriptSoldierCreated = E2EVENT_SCRIPT_SOLDIER_SPAWNED;
constexpr int32_t kDeedGoldChanged = 26;
constexpr int32_t kInkChargeMax = 100;

// Adds in 64 bits and clamps to the int32 range, so a total sticks at its limit instead of
// overflowing: 2147483647 plus 5 stays 2147483647.
int32_t SaturatingAdd(int32_t value, int64_t delta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(value) + delta, INT32_MIN, INT32_MAX));
}

// Goes from the main core through the battle core to the hero and gives null as soon as one link
// is missing, so callers must test the result.
CHero* LocalHero()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// The first slot of a list of pointers that holds the artifact, -1 when none.
int32_t FindSlot(const A2Array<CArtifact*>& slots, const CArtifact* artifact)
{
    // A null artifact matches the first empty slot. FindInkMonsterItemSlot relies on that, while
    // FindTrophySlot shuts it out.
    for (int32_t i = 0; i < slots.GetCount(); ++i)
    {
        if (slots[i] == artifact)
            return i;
    }
    return -1;
}

// Builds a starting item from the hash of its name; fields not set here keep the record's
// defaults.
C2ArtifactData EquipmentRecord(const char16_t* itemName, int32_t strength)
{
    C2ArtifactData record;
    record.propertiesId = HashName(itemName);
    record.strength = strength;
    record.stackCount = 1;
    return record;
}
} // namespace

CCharacterProfile::CCharacterProfile()
{
    CEventHandler::Register(this, kEventScriptSoldierCreated);
    CEventHandler::Register(this, kEventInteractionSwitched);
    // The profile owns these three until its destructor deletes them. SetQuestFolder and
    // CollectPreloadUnits use them without a null test, so they must exist from here on.
    QuestManager = new CQuestManager();
    BossfightManager = new CBossfightManager();
    LairTrapGrid = new CLairTrapGrid();
    TouchMapDescriptions();
    ResetItems();
}

CCharacterProfile::~CCharacterProfile()
{
    delete GameState;
    // Cleared at once, so that the calls below meet a null pointer and not a freed one.
    GameState = nullptr;
    ClearMapStates();
    ResetItems();
    delete QuestManager;
    delete BossfightManager;
    delete LairTrapGrid;
}

// The quest marks that follow these events join with the quest markers.
void CCharacterProfile::OnEvent(E2Event event, uint64_t, void*)
{
    // An actor's interaction switched, or a script made a soldier: targets may have come or gone.
    if (event == kEventInteractionSwitched || event == kEventScriptSoldierCreated)
        UpdateQuestMarkers();
}

// Brings items, trophies, exploration and autosave state back to their starting values, for the
// constructor and the destructor alike. GameState is left alone, so gold, glory and perk points
// stay.
void CCharacterProfile::ResetItems()
{
    HeroInventory.Clear(false);
    CompanionInventory.Clear(false);
    StorageInventory.Clear(false);
    CarriedStash.Clear();
    StashCarried = false;
    Artifacts.Clear();
    // Restarting the ids goes together with clearing Artifacts above: with old entries still in
    // the map, new ids would collide with theirs.
    NextArtifactId = 1;
    TrophySlots.Clear();
    InkMonsterItems.Clear();
    for (int32_t& value : CarriedValues)
        value = 0;
    ExploredGrid.clear();
    // Clearing alone keeps the capacity; this asks for the grid's memory to be given back as well.
    ExploredGrid.shrink_to_fit();
    ExploredWidth = 0;
    ExploredHeight = 0;
    ExploredCellCount = 0;
    MapRevealed = false;
    ExploredGridReady = false;
    SaveDataJustApplied = false;
    LastSaveTime = 0;
    PendingAutosaveDelay = 0.0f;
    SavingAllowed = false;
}

void CCharacterProfile::RepairInventoryLayouts()
{
    HeroInventory.RepairLayout();
    CompanionInventory.RepairLayout();
}

// Takes ownership of state: it is deleted here when another replaces it, or in the destructor.
// References into the old state, such as the one CountSkillUse returns, end with it. Null leaves
// the profile without a campaign, and getters such as GetGold then answer 0.
void CCharacterProfile::SetGameState(C2GameStateData* state)
{
    // Without this test, passing the current pointer again would delete the very state that is to
    // be kept.
    if (state == GameState)
        return;
    delete GameState;
    GameState = state;
}

int32_t CCharacterProfile::GetExtraInventoryPages() const
{
    return GameState != nullptr ? GameState->extraInventoryPages : 0;
}

bool CCharacterProfile::GetAutoEquipChange() const { return GameState != nullptr && GameState->autoEquipChange; }

bool CCharacterProfile::IsInLair()
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr || GameState == nullptr || !core->IsSinglePlayerServer())
        return false;
    // A game open to the network or running a game mode is not the hero's own lair.
    const CClientGameControl* control = core->GetGameControl();
    if (control->GetLocalServer()->IsNetworkGameOpen() || control->GetGameModeInfo() != nullptr)
        return false;
    // A running boss fight rules the lair out even when the map name would match.
    if (BossfightManager != nullptr && BossfightManager->IsRunning())
        return false;
    const C2String& lair = GameState->lair.lairMapName;
    // The length test comes first because an unset lair name would otherwise equal an empty
    // CurrentMapPath.
    return lair.GetLength() != 0 && CurrentMapPath.EqualsNoCase(lair);
}

// ---- gold, glory, perks --------------------------------------------------------

void CCharacterProfile::AddGold(int32_t amount)
{
    if (GameState == nullptr)
        return;
    // Gold stays between 0 and the int32 maximum: 30 less 50 gives 0.
    GameState->gold = std::max(SaturatingAdd(GameState->gold, amount), 0);
    // The deed event carries the requested amount, not the change that took place: taking 50 from
    // 30 reports -50.
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kDeedGoldChanged, 0, amount);
    CEventHandler::PostEvent(kEventGoldChanged, 0);
}

int32_t CCharacterProfile::GetGloryLevel() const
{
    const int32_t glory = GetGlory();
    int32_t level = 0;
    // Stops at the first level whose threshold is not below the glory; the level held is the one
    // before. Glory 500 passes 0 and 179, stops at 1000 (level 2) and gives level 1. Exactly 1000
    // still gives 1, and 1001 gives 2. The search ends at level 11 at the latest, where the
    // threshold is INT32_MAX and no int32 exceeds it.
    while (GetGloryForLevel(level) < glory)
        ++level;
    // Glory 0 stops the search at level 0, and stepping back would give -1.
    return std::max(level - 1, 0);
}

// At level 10 this is INT32_MAX, as no further threshold exists.
int32_t CCharacterProfile::GetGloryForNextLevel() const { return GetGloryForLevel(GetGloryLevel() + 1); }

// Compares the level before and after the gain, so one large gain can award several levels: going
// from 100 to 1500 glory leads from level 0 to 2 and earns two perk points. Negative points are
// ignored, so glory never falls here; 0 points still post the changed event.
void CCharacterProfile::AddGlory(int32_t points)
{
    if (GameState == nullptr || points < 0)
        return;
    const int32_t before = GetGloryLevel();
    GameState->glory = SaturatingAdd(GameState->glory, points);
    const int32_t after = GetGloryLevel();
    if (after > before)
        AwardGloryLevels(after - before);
    CEventHandler::PostEvent(kEventGloryChanged, 0);
}

void CCharacterProfile::AwardGloryLevels(int32_t levels)
{
    if (GameState == nullptr)
        return;
    // One perk point for each level, but a single event below however many levels were gained.
    GameState->perkPoints = SaturatingAdd(GameState->perkPoints, levels);
    // The perk tutorial, the level-up text over the hero and the glory effect
    // join with the tutorials, the floating texts and the world's preloaded
    // effects; the points and the event do not wait for them.
    CEventHandler::PostEvent(kEventGloryLevelReached, 0);
}

// Unlike AwardGloryLevels this posts no event, and unlike gold the total has no floor at 0.
void CCharacterProfile::AddPerkPoints(int32_t n)
{
    if (GameState == nullptr)
        return;
    GameState->perkPoints = SaturatingAdd(GameState->perkPoints, n);
    // The perk tutorial joins with the tutorials.
}

int32_t CCharacterProfile::GetGold() const { return GameState != nullptr ? GameState->gold : 0; }
int32_t CCharacterProfile::GetGlory() const { return GameState != nullptr ? GameState->glory : 0; }
int32_t CCharacterProfile::GetPerkPoints() const { return GameState != nullptr ? GameState->perkPoints : 0; }

// ---- ink monster, trophies -----------------------------------------------------

void CCharacterProfile::AddInkCharge(int32_t delta)
{
    if (GameState == nullptr)
        return;
    int32_t& charge = GameState->lair.inkMonster.inkCharge;
    const bool wasEmpty = charge == 0;
    // Keeps the charge within 0 to 100: 90 plus 30 gives 100, and 10 less 25 gives 0.
    charge = static_cast<int32_t>(std::clamp<int64_t>(int64_t(charge) + delta, 0, kInkChargeMax));
    const bool isEmpty = charge == 0;
    CHero* hero = LocalHero();
    // The spell depends only on whether the charge is empty, so going from 40 to 20 sends nothing,
    // while 20 to 0 disables it and 0 to 20 enables it. The charge itself has already changed,
    // with or without a hero.
    if (hero == nullptr || wasEmpty == isEmpty)
        return;
    // Only an empty charge keeps the summon spell from being cast.
    SGCM_DisableSpell message;
    // The message fields are 16 bits wide, so the unit id and the name hash are both cut to their
    // low halves.
    message.m_UnitId = static_cast<uint16_t>(hero->id & 0xFFFFu);
    message.m_SkillKey = static_cast<uint16_t>(HashName(u"buff__summoninkmonster") & 0xFFFFu);
    message.m_Disabled = isEmpty ? 1 : 0;
    if (CClientGameControl* control = CMainCore::FindGameControl())
    {
        // Held in a local so that the bytes outlive the send call that reads them.
        const auto record = message.ToRecord();
        control->SendGameMessage(0, record.Data(), record.Size(), true, 0);
    }
}

int32_t CCharacterProfile::GetInkCharge() const
{
    return GameState != nullptr ? GameState->lair.inkMonster.inkCharge : 0;
}

CArtifact* CCharacterProfile::GetInkMonsterItem(int32_t slot) const
{
    return slot >= 0 && slot < InkMonsterItems.GetCount() ? InkMonsterItems[slot] : nullptr;
}

// For null this finds a place to store into: the first empty slot or, when all are filled, the
// index just past the end, where StoreInkMonsterItem extends the list. Three filled slots give 3.
// An artifact that is not in the list gives -1.
int32_t CCharacterProfile::FindInkMonsterItemSlot(CArtifact* artifact) const
{
    const int32_t slot = FindSlot(InkMonsterItems, artifact);
    if (slot < 0 && artifact == nullptr)
        return InkMonsterItems.GetCount();
    return slot;
}

void CCharacterProfile::StoreInkMonsterItem(int32_t slot, CArtifact* artifact)
{
    // The limit bounds the growth below, which would otherwise add null entries up to whatever
    // slot is asked for.
    if (slot < 0 || slot >= kInkMonsterSlotLimit)
        return;
    // Fills the gap with empty slots: storing at slot 4 in a list of two adds slots 2, 3 and 4.
    while (InkMonsterItems.GetCount() < slot + 1)
        InkMonsterItems.Add(nullptr);
    InkMonsterItems[slot] = artifact;
}

// Unlike the ink monster's list this one does not grow on demand; AddTrophySlot has to make the
// slot first. A null artifact empties the slot.
void CCharacterProfile::SetTrophySlot(int32_t slot, CArtifact* artifact)
{
    if (slot < 0 || slot >= TrophySlots.GetCount())
        return;
    TrophySlots[slot] = artifact;
    CEventHandler::PostEvent(kEventTrophySlotChanged, 0);
}

int32_t CCharacterProfile::FindTrophySlot(CArtifact* artifact) const
{
    // Empty slots hold null, so a search for null would report one of them as a trophy.
    return artifact != nullptr ? FindSlot(TrophySlots, artifact) : -1;
}

void CCharacterProfile::AddTrophySlot() { TrophySlots.Add(nullptr); }

// ---- items by profile id -------------------------------------------------------

uint32_t CCharacterProfile::AddArtifact(CArtifact* artifact)
{
    // Ids count up from 1, and removing an artifact does not free its id for the next one.
    const uint32_t id = NextArtifactId++;
    Artifacts.Set(id, artifact);
    return id;
}

CArtifact* CCharacterProfile::FindArtifact(uint32_t id) const { return Artifacts.FindValue(id); }

void CCharacterProfile::RemoveArtifact(uint32_t id) { Artifacts.Erase(id); }

void CCharacterProfile::RemoveArtifactByPointer(CArtifact* artifact)
{
    for (auto it = Artifacts.begin(); it != Artifacts.end(); ++it)
    {
        if (it->second == artifact)
        {
            Artifacts.Erase(it);
            // The iterator is not to be used after the erase, so the search ends here; a second
            // entry for the same artifact would stay.
            return;
        }
    }
}

// Recreates the artifacts listed in the current map's description and registers them under their
// stored ids, so that lookups by those ids work again. Without a battle or a description nothing
// happens.
void CCharacterProfile::RestoreMapArtifacts()
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = core != nullptr ? core->GetBattleCore() : nullptr;
    const C2MapData* description = battle != nullptr ? battle->GetMapDescription() : nullptr;
    if (description == nullptr)
        return;
    for (const auto& entry : description->artifacts)
    {
        CArtifact* artifact = CArtifact::Create(entry.second.propertiesId);
        // An entry that yields no artifact is skipped, and the rest are still restored.
        if (artifact == nullptr)
            continue;
        artifact->RestoreFromData(entry.second);
        Artifacts.Set(entry.first, artifact);
        // Lifts the counter past each restored id so that AddArtifact cannot hand it out again:
        // with the counter at 5, id 41 moves it to 42, and a later id 12 leaves it there. The
        // first test keeps the + 1 from wrapping to 0.
        if (entry.first != UINT32_MAX && NextArtifactId < entry.first + 1)
            NextArtifactId = entry.first + 1;
    }
}

// ---- campaign and statistics ---------------------------------------------------

void CCharacterProfile::SetAdvanceLevel(int32_t level)
{
    if (GameState == nullptr)
        return;
    // Stored before the server is told, so the buff update runs with the new level in place.
    // Without a local server only the value changes.
    GameState->advanceLevel = level;
    CClientGameControl* control = CMainCore::FindGameControl();
    if (CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr)
        server->UpdateWorldBuffs();
}

// Returns the counter itself, so a caller can write through it. The reference is good only while
// the current GameState and its entry exist.
int32_t& CCharacterProfile::CountSkillUse(uint32_t skill)
{
    if (GameState == nullptr)
    {
        // Without a campaign nothing is counted; the answer is a fresh zero.
        static thread_local int32_t s_noCount = 0;
        // A caller may have written through the reference handed out before, so the zero is
        // renewed on each call.
        s_noCount = 0;
        return s_noCount;
    }
    int32_t& count = GameState->skillUseCounts.GetOrAdd(skill);
    count = SaturatingAdd(count, 1);
    return count;
}

uint32_t CCharacterProfile::GetFavouriteSkill() const
{
    if (GameState == nullptr)
        return 0;
    uint32_t favourite = 0;
    int32_t best = 0;
    bool found = false;
    // The map runs in ascending hash order: on equal counts the first one stays.
    for (const auto& entry : GameState->skillUseCounts)
    {
        // The first entry is taken whatever its count, so a skill is chosen even when no count is
        // above 0. Counts of 5, 9 and 9 in hash order pick the second skill.
        if (!found || entry.second > best)
        {
            favourite = entry.first;
            best = entry.second;
            found = true;
        }
    }
    return favourite;
}

int32_t CCharacterProfile::GetFavouriteSkillUseCount() const
{
    if (GameState == nullptr || GameState->skillUseCounts.IsEmpty())
        return 0;
    // The emptiness test above ensures that the favourite is a key of the map; its 0 for "none"
    // never gets here.
    return GameState->skillUseCounts.Get(GetFavouriteSkill());
}

A2Array<int32_t> CCharacterProfile::GetDeedRewardList(uint32_t deedKey) const
{
    // Contains is asked first, so Get is called only for keys that exist.
    if (GameState == nullptr || !GameState->deedRewards.Contains(deedKey))
        return A2Array<int32_t>();
    return GameState->deedRewards.Get(deedKey);
}

// Switches the quests and boss fights to another folder. A refused folder changes nothing. An
// accepted one that is not empty also wipes the campaign's progress on maps, quests, story data
// and scripts, while an empty one with reset set drops only the return point. Gold, glory and
// items are kept in each case.
void CCharacterProfile::SetQuestFolder(const C2String& folder, bool reset)
{
    // A folder from a peer or a file must stay inside the game's folders.
    if (folder.GetLength() != 0 && !IsSafeGamePath(folder))
        return;
    HasQuestFolder = false;
    QuestFolderReset = reset;
    QuestFolder = folder;
    HasQuestFolder = folder.GetLength() != 0;
    QuestManager->LoadQuests(folder);
    BossfightManager->LoadBossfights(folder);
    if (GameState != nullptr && (reset || HasQuestFolder))
    {
        GameState->returnPoint.reset();
        if (HasQuestFolder)
        {
            GameState->waypoints.Clear();
            // The same position and direction that FillDefaultHeroData gives a new character, so
            // no place from the previous quests is carried over.
            GameState->hero.position = D3DXVECTOR2(FLT_MAX, FLT_MAX);
            GameState->hero.direction = D3DXVECTOR2(0.0f, 0.0f);
            ClearMapStates();
            // Markers are held both in the profile and in the campaign state; clearing one list
            // alone would leave old marks in the other.
            QuestMarkers.Clear();
            GameState->storyData.Clear();
            GameState->quests.Clear();
            GameState->questMarkers.Clear();
            GameState->scripts.Clear();
        }
    }
    // Applies to every accepted folder, with or without a campaign, so saving has to be allowed
    // anew afterwards.
    SavingAllowed = false;
}

// Appends to the list without clearing it or looking for duplicates. Without a campaign not even
// the quests' units are added.
void CCharacterProfile::CollectPreloadUnits(A2Array<int32_t>& list, A2Array<C2String>* names)
{
    if (GameState == nullptr)
        return;
    list.Add(static_cast<int32_t>(GameState->hero.unitType));
    list.Add(static_cast<int32_t>(GameState->companion.unitType));
    // The companion's forms, by their names lower-cased.
    for (const char16_t* form : {u"miss", u"miss_melee", u"miss_ranged", u"miss_ghost", u"miss_dead"})
        list.Add(static_cast<int32_t>(HashName(form)));
    // CollectPreloads needs a list of names in any case; this one takes them when the caller
    // passes null.
    A2Array<C2String> unused;
    QuestManager->CollectPreloads(list, names != nullptr ? *names : unused);
}

// Expects a fresh record: equipment is set by key, but skills are appended, so a second call on
// the same record would list each skill twice.
void CCharacterProfile::FillDefaultHeroData(C2CharacterData& out)
{
    out.unitType = HashName(u"kelmoth");
    out.position = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    out.direction = D3DXVECTOR2(0.0f, 0.0f);
    A2Array<int32_t> firstLevel;
    // This list becomes the powerups of strike and shoot; the other two skills start with none.
    // All four records have level 0.
    firstLevel.Add(1);
    AddSkillRecord(static_cast<int32_t>(HashName(u"strike")), out, firstLevel);
    AddSkillRecord(static_cast<int32_t>(HashName(u"shoot")), out, firstLevel);
    AddSkillRecord(static_cast<int32_t>(HashName(u"aura__rampage")), out, A2Array<int32_t>());
    AddSkillRecord(static_cast<int32_t>(HashName(u"buff__arcanehealing")), out, A2Array<int32_t>());
    const uint32_t strike = HashName(u"strike");
    const uint32_t shoot = HashName(u"shoot");
    // Each weapon set's bar gets the same four actions, so changing sets does not change them at
    // the start.
    for (C2SkillBarData& bar : out.weaponSetBars)
    {
        bar.actions[0] = SSkillBarAction{1, strike};
        bar.actions[1] = SSkillBarAction{1, strike};
        bar.actions[2] = SSkillBarAction{1, shoot};
        bar.actions[3] = SSkillBarAction{1, shoot};
    }
    // With MAGIC_TEST_ON set, the extra slots keep what the record came with, though both skills
    // are already in its skill list.
    if (C2ConstArray::GetInt(ConstId::MAGIC_TEST_ON) == 0)
    {
        // An aura takes the first pair of extra slots, any other skill the second.
        out.extraSkillSlots[0] = HashName(u"aura__rampage");
        out.extraSkillSlots[2] = HashName(u"buff__arcanehealing");
    }
    out.equipment.Set(4, EquipmentRecord(u"QualitedArmor", 7));
    out.equipment.Set(7, EquipmentRecord(u"LightCloak", 6));
    out.equipment.Set(5, EquipmentRecord(u"LightLeatherGloves", 4));
    out.equipment.Set(6, EquipmentRecord(u"LeatherBoots", 4));
}

// Unlike the hero's defaults these add no skills or equipment; fields not named here keep their
// values.
void CCharacterProfile::FillDefaultCompanionData(C2CompanionData& out)
{
    out.unitType = HashName(u"viraveze");
    out.position = D3DXVECTOR2(FLT_MAX, FLT_MAX);
    out.direction = D3DXVECTOR2(0.0f, 0.0f);
    out.behaviour = 1;
    out.previousBehaviour = 0;
    out.switchOption = 0;
    out.lootTypes = 0;
    out.lootValueLimit = 0;
    out.healthPotionThreshold = 0.0f;
}

// Appends without looking for an existing record of the skill. The id is a name hash passed as
// int32_t, and the cast back restores the same bits.
void CCharacterProfile::AddSkillRecord(int32_t skill, C2CharacterData& out, const A2Array<int32_t>& list)
{
    C2CharacterSkillData record;
    record.skillId = static_cast<uint32_t>(skill);
    record.level = 0;
    record.powerups = list;
    out.skills.Add(record);
}
