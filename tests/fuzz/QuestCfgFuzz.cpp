// A quest file from a modder read through the quest manager, every stage of
// every quest entered, each quest's progress saved and loaded back; then the
// bytes after the file's first zero byte drive the manager (reads of the
// folder and of refused folders, clears, events, saves and loads, completed
// quests, triggers that re-enter the manager), and the list is checked after
// each step: every quest owned once, every look-up answering the first quest
// of its id, no completed quest twice.
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2QuestData.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/RecordingQuestCommand.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace
{
const std::string& QuestCfgFolder()
{
    static const std::string folder = [] {
        const std::string game = FuzzTempFolder() + "/questcfg";
        std::filesystem::create_directories(game + "/Cfg/Quests/f");
        // The base directory is a host path written with backslashes after its root.
        C2String base = HostGamePath(game);
        base.AppendChar(u'\\');
        GetBaseDirectory() = base;
        C2ConstArray::RegisterGameConstants();
        return game + "/Cfg/Quests/f";
    }();
    return folder;
}

void QuestCfgCheck(const CQuestManager& manager)
{
    std::set<const CQuest*> seen;
    const A2Array<CQuest*>& quests = manager.GetQuests();
    for (int32_t i = 0; i < quests.GetCount(); ++i)
    {
        if (quests[i] == nullptr || !seen.insert(quests[i]).second)
            std::abort();
        const CQuest* found = manager.FindQuestByName(quests[i]->GetId());
        int32_t first = -1;
        for (int32_t j = 0; j <= i && first < 0; ++j)
            if (HashNameLower(quests[j]->GetId().GetBuffer()) == HashNameLower(quests[i]->GetId().GetBuffer()))
                first = j;
        if (found != quests[first])
            std::abort();
    }
    std::set<uint32_t> completed;
    for (uint32_t hash : manager.GetCompletedQuests())
        if (!completed.insert(hash).second)
            std::abort();
}

void QuestCfgRunStages(CQuestManager& manager, bool catchUp)
{
    for (CQuest* quest : manager.GetQuests())
    {
        for (int32_t stage : quest->GetStageIds())
            quest->SetStage(stage, catchUp);
        C2QuestData record;
        quest->SaveState(record);
        quest->LoadState(record);
    }
}
// A trigger on one quest whose command reads the folder again, clears the
// manager or raises another event while the quests are being told.
void QuestCfgAttachReentrant(CQuestManager& manager, uint8_t value)
{
    if (manager.GetQuests().IsEmpty())
        return;
    CQuest* quest = manager.GetQuests()[value % manager.GetQuests().GetCount()];
    SQuestEventCommand trigger;
    trigger.eventType = value % 8;
    trigger.firstParameter = static_cast<int32_t>(HashName(u"x") + value);
    trigger.secondParameter = value & 3;
    SQuestConditionalCommand root;
    CQuestManager* target = &manager;
    root.commands.Add(new CRecordingQuestCommand(nullptr, value, 7, (value & 16) != 0,
                                                 [target, value](CQuest&)
                                                 {
                                                     if (value & 32)
                                                         target->LoadQuests(u"f");
                                                     else if (value & 64)
                                                         target->Clear();
                                                     else
                                                         target->RaiseQuestEvent(value % 8, 5, 0, true);
                                                 }));
    trigger.commands.Add(std::move(root));
    quest->EditEventCommands().Add(std::move(trigger));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = QuestCfgFolder();
    const uint8_t* zero = size > 0 ? static_cast<const uint8_t*>(std::memchr(data, 0, size)) : nullptr;
    const size_t fileSize = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    FuzzPutFile(folder + "/quests.cfg", data, fileSize);
    {
        CQuestManager manager;
        manager.LoadQuests(u"f");
        QuestCfgCheck(manager);
        QuestCfgRunStages(manager, false);
        QuestCfgCheck(manager);

        C2GameStateData state;
        for (size_t i = fileSize + 1; i + 1 < size; i += 2)
        {
            const uint8_t value = data[i + 1];
            switch (data[i] % 9)
            {
            case 0: manager.LoadQuests(u"f"); break;
            case 1: manager.LoadQuests(value & 1 ? u"..\\f" : u"F"); break;
            case 2: manager.Clear(); break;
            case 3:
                manager.RaiseQuestEvent(value % 9, static_cast<int32_t>(HashName(u"x") + value), value & 3, value & 4);
                break;
            case 4: manager.SaveToProfile(state); break;
            case 5: manager.LoadFromProfile(state); break;
            case 6: manager.AddCompletedQuest(value % 4); break;
            case 7: QuestCfgAttachReentrant(manager, value); break;
            default: QuestCfgRunStages(manager, value & 1); break;
            }
            QuestCfgCheck(manager);
        }
    }
    CEventHandler::ClearAll();
    return 0;
}
