#include "quests/CQuestManager.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/FileListing.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2QuestData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ai/CAISquad.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>

namespace
{
// The quest item page of the hero inventory.
constexpr int32_t kQuestManagerItemPage = 3;
constexpr int32_t kQuestManagerBroadcastMask = -1;

// The quest event types that the game events raise.
enum EQuestManagerEvent : int32_t
{
    kQuestEventStoryData = 0,
    kQuestEventMapChanged = 2,
    kQuestEventItemGot = 3,
    kQuestEventSoldierKilled = 4,
    kQuestEventSoldierKilledName = 5,
    kQuestEventSoldierGroupKilled = 6,
};

int32_t QuestManagerHashOf(const C2String& text) { return static_cast<int32_t>(HashName(text.GetBuffer())); }
int32_t QuestManagerLowerHashOf(const C2String& text) { return static_cast<int32_t>(HashNameLower(text.GetBuffer())); }

// The soldier that event 13 reports. The holder comes as the pointer; a
// raiser that has none at hand puts the soldier's id into the parameter's
// high half.
// Whether the quest holds a trigger that may match where it listens now (its
// own triggers and its current stage's): every trigger's match test asks for
// its event type and its first parameter. A quest without one would only look
// through its triggers, so it is not asked.
bool QuestManagerMayMatch(const A2Array<SQuestEventCommand>& triggers, int32_t type, int32_t first)
{
    for (const SQuestEventCommand& trigger : triggers)
        if (trigger.eventType == type && trigger.firstParameter == first)
            return true;
    return false;
}

bool QuestManagerMayHear(const CQuest& quest, int32_t type, int32_t first)
{
    if (QuestManagerMayMatch(quest.GetEventCommands(), type, first))
        return true;
    const SQuestStage* stage = quest.GetStages().Find(quest.GetCurrentStage());
    return stage != nullptr && QuestManagerMayMatch(stage->eventCommands, type, first);
}

CSoldier* QuestManagerKilledSoldier(CEntityManager& entities, uint64_t parameter, void* pointer)
{
    if (pointer != nullptr)
    {
        const SIDHolder* holder = static_cast<const SIDHolder*>(pointer);
        return holder->kind == EID_SOLDIER ? entities.GetSoldier(holder->id) : nullptr;
    }
    return entities.GetSoldier(static_cast<uint32_t>(parameter >> 32));
}
} // namespace

CQuestManager::CQuestManager()
{
    for (E2Event event :
         {E2EVENT_STORY_DATA_ADDED, E2EVENT_LEVEL_STARTED, E2EVENT_ITEM_ADDED, E2EVENT_DEATH, E2EVENT_SQUAD_GONE})
        Register(this, event);
}

CQuestManager::~CQuestManager()
{
    m_Quests.DeleteAll();
    m_RetiredQuests.DeleteAll();
}

// ---- quest list ----------------------------------------------------------------

void CQuestManager::RetireQuests()
{
    ++m_ListGeneration;
    if (m_DeliveryDepth > 0)
    {
        for (CQuest* quest : m_Quests)
            m_RetiredQuests.Add(quest);
        m_Quests.Clear();
    }
    else
    {
        m_Quests.DeleteAll();
    }
    m_QuestHashes.Clear();
}

void CQuestManager::DeleteRetiredQuests()
{
    if (m_DeliveryDepth == 0)
        m_RetiredQuests.DeleteAll();
}

void CQuestManager::Clear()
{
    RetireQuests();
    m_CompletedQuests.Clear();
    m_Chapter = 1;
}

void CQuestManager::LoadQuests(const C2String& folder)
{
    Clear();
    // The folder name reaches here from saves and from the server's
    // announcement: one that leaves the game's folders gives no quests.
    if (folder.GetLength() != 0 && !IsSafeGamePath(folder))
        return;
    C2String directory = GetBaseDirectory() + u"Cfg\\Quests\\";
    if (folder.GetLength() != 0)
        directory = directory + folder + u"\\";

    // The listing comes sorted by name, so which duplicate id wins is stable.
    A2Array<C2String> files;
    ListFiles(directory, u"*.cfg", files, directory, false);
    const C2String bossfights = directory + u"Bossfights.cfg";
    A2Array<C2CfgLoader::CSection> sections;
    for (const C2String& path : files)
    {
        // The boss fight definitions share the folder; only this exact name is theirs.
        if (path.Equals(bossfights))
            continue;
        A2Array<C2CfgLoader::CSection> fileSections;
        if (!C2CfgLoader::LoadSections(path, fileSections, true))
            continue;
        for (C2CfgLoader::CSection& section : fileSections)
            sections.Add(std::move(section));
    }
    for (const C2CfgLoader::CSection& section : sections)
    {
        CQuest* quest = new CQuest();
        quest->LoadFromSection(section);
        m_Quests.Add(quest);
        m_QuestHashes.Add(static_cast<uint32_t>(QuestManagerLowerHashOf(quest->GetId())));
    }
}

CQuest* CQuestManager::FindQuest(uint32_t hash) const
{
    const int32_t index = m_QuestHashes.Find(hash);
    return index >= 0 ? m_Quests[index] : nullptr;
}

CQuest* CQuestManager::FindQuestByName(const C2String& name) const
{
    return FindQuest(static_cast<uint32_t>(QuestManagerLowerHashOf(name)));
}

void CQuestManager::AddCompletedQuest(uint32_t hash)
{
    if (!m_CompletedQuests.Contains(hash))
        m_CompletedQuests.Add(hash);
}

// ---- quest events --------------------------------------------------------------

void CQuestManager::TellQuests(int32_t type, int32_t first, int32_t second)
{
    // An event raised while one is being told waits its turn instead of
    // recursing: a trigger that raises its own event then loops flat, and the
    // quests' one work count for the event cuts the loop.
    if (m_DeliveryDepth > 0)
    {
        m_PendingEvents.Add(SPendingQuestEvent{type, first, second});
        return;
    }
    const CQuest::CEventWork work;
    ++m_DeliveryDepth;
    TellQuestList(type, first, second);
    for (int32_t i = 0; i < m_PendingEvents.GetCount() && !CQuest::CEventWork::IsSpent(); ++i)
    {
        const SPendingQuestEvent next = m_PendingEvents[i];
        TellQuestList(next.type, next.first, next.second);
    }
    m_PendingEvents.Clear();
    --m_DeliveryDepth;
    DeleteRetiredQuests();
}

void CQuestManager::TellQuestList(int32_t type, int32_t first, int32_t second)
{
    // A handler may replace the list: its quests live on until the end, and
    // the event, raised for the old list, is not told to the new one.
    const uint32_t generation = m_ListGeneration;
    for (int32_t i = 0; i < m_Quests.GetCount() && m_ListGeneration == generation; ++i)
        if (QuestManagerMayHear(*m_Quests[i], type, first))
            m_Quests[i]->OnQuestEvent(type, first, second);
}

void CQuestManager::RaiseQuestEvent(int32_t type, int32_t first, int32_t second, bool received)
{
    // Without a game control this machine plays alone and tells its quests at once.
    CClientGameControl* control = received ? nullptr : CMainCore::FindGameControl();
    if (control != nullptr)
    {
        SGCM_OnQuestEvent message;
        message.m_Type = static_cast<uint8_t>(type);
        message.m_First = first;
        message.m_Second = second;
        const auto record = message.ToRecord();
        CServerGameControl* server = control->GetLocalServer();
        if (server == nullptr)
        {
            // A realm master leaves the event to the server, whose broadcast
            // tells the quests here too; a plain client waits for that broadcast.
            if (control->GetLocalRealm() != nullptr)
                control->SendGameMessage(1, record.Data(), record.Size(), true, 0);
            return;
        }
        if (server->GetUsers().GetCount() > 1)
            server->SendToAllClients(record.Data(), record.Size(), true, 0, false, kQuestManagerBroadcastMask, 0);
    }
    TellQuests(type, first, second);
}

void CQuestManager::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    switch (event)
    {
    case E2EVENT_STORY_DATA_ADDED:
        RaiseQuestEvent(kQuestEventStoryData, static_cast<int32_t>(static_cast<uint32_t>(parameter)), 0, false);
        return;
    case E2EVENT_LEVEL_STARTED:
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (battle != nullptr)
            RaiseQuestEvent(kQuestEventMapChanged, QuestManagerHashOf(battle->GetCurrentMapName()), 0, false);
        return;
    }
    case E2EVENT_ITEM_ADDED:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CArtifact* item = entities != nullptr ? entities->GetArtifact(static_cast<uint32_t>(parameter)) : nullptr;
        if (item == nullptr)
            return;
        const int32_t name = item->definition != nullptr ? QuestManagerHashOf(item->definition->name)
                                                         : static_cast<int32_t>(item->definitionId);
        RaiseQuestEvent(kQuestEventItemGot, name, item->stackCount, false);
        return;
    }
    case E2EVENT_DEATH:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CSoldier* soldier = entities != nullptr ? QuestManagerKilledSoldier(*entities, parameter, pointer) : nullptr;
        if (soldier == nullptr)
            return;
        const CUnitProperties* unit = soldier->GetUnitProperties();
        const C2String name = soldier->GetName();
        RaiseQuestEvent(kQuestEventSoldierKilled, unit != nullptr ? static_cast<int32_t>(unit->namehash) : 0, 0,
                        false);
        RaiseQuestEvent(kQuestEventSoldierKilledName, QuestManagerLowerHashOf(name), 0, false);
        return;
    }
    case E2EVENT_SQUAD_GONE:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CAISquad* squad = entities != nullptr ? entities->GetSquad(static_cast<uint32_t>(parameter)) : nullptr;
        if (squad == nullptr || squad->GetName().GetLength() == 0)
            return;
        RaiseQuestEvent(kQuestEventSoldierGroupKilled, QuestManagerLowerHashOf(squad->GetName()), 0, false);
        return;
    }
    default:
        return;
    }
}

// ---- campaign state ------------------------------------------------------------

void CQuestManager::SaveToProfile(C2GameStateData& state) const
{
    state.chapter = m_Chapter;
    state.quests.Clear();
    for (int32_t i = 0; i < m_Quests.GetCount(); ++i)
    {
        if (!m_Quests[i]->IsStarted())
            continue;
        C2QuestData record;
        record.questId = m_QuestHashes[i];
        m_Quests[i]->SaveState(record);
        state.quests.Add(std::move(record));
    }
    state.completedQuests = m_CompletedQuests;

    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return;
    A2Map<int32_t, CArtifact*> items;
    profile->HeroInventory.GetPageItems(kQuestManagerItemPage, items);
    state.questItems.Clear();
    for (const auto& entry : items)
    {
        if (entry.second == nullptr)
            continue;
        C2ArtifactData data;
        data.propertiesId = entry.second->definitionId;
        entry.second->StoreToData(data);
        state.questItems.Add(std::move(data));
    }
}

void CQuestManager::LoadFromProfile(const C2GameStateData& state)
{
    m_Chapter = state.chapter;
    m_CompletedQuests = state.completedQuests;
    for (const C2QuestData& record : state.quests)
    {
        CQuest* quest = FindQuest(record.questId);
        if (quest == nullptr)
            continue;
        quest->LoadState(record);
        if (m_CompletedQuests.Contains(record.questId))
            quest->SetAlreadyRewarded(true);
    }

    CCharacterProfile* profile = CMainCore::FindProfile();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (profile == nullptr)
        return;
    for (const C2ArtifactData& data : state.questItems)
    {
        CArtifact* item = CArtifact::Create(data.propertiesId);
        if (item == nullptr)
            continue;
        item->RestoreFromData(data);
        // A full quest page keeps no half-placed item alive.
        if (!profile->HeroInventory.AddItem(item, SInventoryIndex(kQuestManagerItemPage, -1), false, false, false,
                                            false) &&
            entities != nullptr)
            entities->DeleteArtifact(item, false, false);
    }
}

void CQuestManager::StoreReceivedQuestState(C2GameStateData& state, const A2Array<C2QuestData>& quests,
                                            const A2Array<C2String>& storyData,
                                            const A2Array<std::pair<uint32_t, int32_t>>& questItems,
                                            const A2Array<C2QuestMarkerData>& markers) const
{
    state.questItems.Clear();
    for (const auto& [propertiesId, stackCount] : questItems)
    {
        C2ArtifactData data;
        data.propertiesId = propertiesId;
        data.stackCount = stackCount;
        state.questItems.Add(std::move(data));
    }
    state.storyData = storyData;
    state.questMarkers = markers;
    state.quests = quests;
}

// ---- level and frame -----------------------------------------------------------

void CQuestManager::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const
{
    for (const CQuest* quest : m_Quests)
        quest->CollectPreloads(unitTypes, names);
}

void CQuestManager::RefreshRewardWindow()
{
    CMainCore* core = CMainCore::GetInstance(false);
    C2UI* ui = core != nullptr ? core->GetActiveUI() : nullptr;
    if (ui != nullptr && ui->IsModalActive())
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    C2Window* window = battle != nullptr ? battle->FindWindow(kRewardWindowId) : nullptr;
    if (window == nullptr || window->IsVisible())
        return;
    // The window keeps its own queue of completed quests and shows the first.
    auto* rewards = dynamic_cast<IQuestRewardWindow*>(window);
    if (rewards != nullptr && !rewards->GetQueue().IsEmpty())
        rewards->Refresh();
}
