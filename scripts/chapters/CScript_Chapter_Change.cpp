/*
 * Does all its work in a single Update: the story data to keep is noted, the profile's state is
 * wiped, and the noted names go back in at the very end. Quests close before the wipe, so story
 * data added by a completion's commands is wiped too unless its name is on the kept list. Every
 * path returns false, so there is no second turn.
 */
#include "scripts/chapters/CScript_Chapter_Change.h"

#include "app/main/CMainCore.h"
#include "foundation/A2Map.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "units/registry/CEntityManager.h"

namespace
{
// Story data that later chapters still ask about.
constexpr const char16_t* kChapterChangeKeptStoryData[] = {u"statue_guard_first_banter_done", u"Werewolf_boss_spared",
                                                            u"StatueKey"};
// Quest items that chapter 2 still needs.
constexpr const char16_t* kChapterChangeKeptItemsOfChapter2[] = {u"StatueKey", u"StatueGem", u"Bone_Relic"};
constexpr int32_t kChapterChangeQuestItemPage = 3;
constexpr int32_t kChapterChangeQuestRunning = 1;
} // namespace

CScript_Chapter_Change::CScript_Chapter_Change() = default;

ESCRIPTTYPEID CScript_Chapter_Change::GetTypeId()
{
    return static_cast<ESCRIPTTYPEID>(kTypeId);
}

bool CScript_Chapter_Change::Update()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (Parameters.IsEmpty() || profile == nullptr)
        return false;
    const int32_t chapter = platform::ParseLong(UnitsOf(Parameters[0]));

    if (CQuestManager* quests = profile->QuestManager)
    {
        // The manager stands in the new chapter before old quests complete, so commands run by a
        // completion already find it there. On a move to chapter 2 a running quest of chapter 1 is
        // completed, while one of chapter 2 keeps running.
        quests->SetChapter(chapter);
        // A completion runs its stage's commands: walk a copy of the list.
        const A2Array<CQuest*> ordered = quests->GetQuests();
        for (CQuest* quest : ordered)
            if (quest->GetState() == kChapterChangeQuestRunning && quest->GetChapter() < chapter)
                quest->Complete();
    }

    // Must be gathered before ClearStoryData, after which HasStoryData could no longer tell which
    // names were set. Names the profile lacks are not added, so the restore below invents nothing.
    A2Array<C2String> keptStoryData;
    for (const char16_t* name : kChapterChangeKeptStoryData)
        if (profile->HasStoryData(C2String(name)))
            keptStoryData.Add(C2String(name));

    profile->ClearStoryData();
    profile->ClearWaypoints();
    profile->SetLair(C2String());
    if (C2GameStateData* state = profile->GetGameState())
        state->returnPoint.reset();

    // Stays empty for chapters other than 2, and then every item on the quest page goes. A move to
    // chapter 3 thus deletes the StatueKey item, although the story data of the same name is kept.
    A2Array<uint32_t> keptItemTypes;
    if (chapter == 2)
        for (const char16_t* name : kChapterChangeKeptItemsOfChapter2)
            keptItemTypes.Add(HashName(name));

    A2Map<int32_t, CArtifact*> questItems;
    profile->HeroInventory.GetPageItems(kChapterChangeQuestItemPage, questItems);
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (const auto& [cell, item] : questItems)
        if (entities != nullptr && !keptItemTypes.Contains(item->definitionId))
            entities->DeleteArtifact(item, false, false);

    // Local only and without events: every machine runs this script itself.
    for (const C2String& name : keptStoryData)
        profile->AddStoryData(name, false, true);
    return false;
}
