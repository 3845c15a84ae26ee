// The quest journal's rebuild (ClearQuests, AddAllQuests, Refresh) with 40
// active quests of 8 tasks, each with XP, gold and two reward icons: 18
// elements a quest, 720 in all. Its floor: adding the same 720 elements with
// their texts to a window that lays nothing out, and removing them again
// (goal: within 2x).
#include "bench/foundation/BenchFolder.h"
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/GetText.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleJournalWindow.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Both benchmarks build a world that writes a quest file, points the base directory at it, loads
// the quests into the profile and sets them all to state 1. The world holds two windows of the
// same UI: the journal, which the first benchmark clears, fills and refreshes, and a plain one, to
// which the second adds a like set of elements before removing them. The base directory is shared
// by the whole process, so the world saves it first and puts it back when destroyed. Each
// benchmark checks its result against the constants here, so a run of the wrong size is reported
// as an error.
constexpr int32_t kJournalBenchQuests = 40;
// Counts the main task, which is not in the file: the writer's loop starts at 1 and writes 7 tasks
// per quest.
constexpr int32_t kJournalBenchTasks = 8;

// Returns an empty literal when the text has no buffer, so callers can pass the result on without
// a null check. Otherwise the pointer belongs to the text and is good only while that text lives
// and stays unchanged.
const char16_t* BenchUnits(const C2String& text)
{
    return text.GetBuffer() != nullptr ? text.GetBuffer() : u"";
}

void WriteJournalBenchQuests(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder + "/Journal.cfg");
    for (int32_t q = 0; q < kJournalBenchQuests; ++q)
    {
        // The chapters cycle through 1, 2 and 3, so quests 0, 1, 2 and 3 get chapters 1, 2, 3 and
        // 1.
        out << "Bench_Journal_" << q << "\n{\nLevel=3\nChapter=" << 1 + q % 3
            << "\nRewards=XP(100),Gold(250),AbilityPoint(1),SkillPoint(2)\n";
        // The quest adds its own main task to the file's.
        for (int32_t t = 1; t < kJournalBenchTasks; ++t)
            out << "Task\n{\nTaskID=task" << t << "\n}\n";
        out << "}\n";
    }
}

struct SJournalBenchWorld
{
    SJournalBenchWorld() : savedBase(GetBaseDirectory())
    {
        C2ConstArray::RegisterGameConstants();
        WriteJournalBenchQuests(folder.path + "/Cfg/Quests/Bench");
        // LoadQuests below gets only the name Bench, so the base directory has to point at the
        // bench folder before that call. The old value is already in savedBase, copied before this
        // body began.
        GetBaseDirectory() = C2String(folder.Game("").c_str());
        profile = battle.UseProfile();
        profile->QuestManager->LoadQuests(u"Bench");
        for (CQuest* quest : profile->QuestManager->GetQuests())
            quest->SetState(1);
        journal = new CBattleJournalWindow(battle.UseUI(), 21);
        battle.Battle()->AddWindow(journal);
        plain = new BenchUIWindow(battle.UseUI(), 22);
        battle.Battle()->AddWindow(plain);
    }
    ~SJournalBenchWorld() { GetBaseDirectory() = savedBase; }

    // Declared before the battle, so it is destroyed after it and the folder outlasts everything
    // that loaded from it.
    BenchFolder folder;
    C2String savedBase;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CBattleJournalWindow* journal = nullptr;
    BenchUIWindow* plain = nullptr;
};

void BM_QuestJournalRebuild40x8(benchmark::State& state)
{
    SJournalBenchWorld world;
    CBattleJournalWindow& journal = *world.journal;
    // One untimed rebuild comes first. It lets the count be checked, and it means the first timed
    // ClearQuests already meets a full journal, as all later ones do.
    journal.ClearQuests();
    journal.AddAllQuests();
    journal.Refresh();
    if (journal.GetGroups().GetCount() != kJournalBenchQuests)
        state.SkipWithError("not every quest is in the journal");
    for (auto _ : state)
    {
        journal.ClearQuests();
        journal.AddAllQuests();
        journal.Refresh();
        benchmark::DoNotOptimize(journal.GetGroups().GetCount());
    }
    // Worked out from the constants, not counted in the window: 40 quests times the group size.
    state.counters["elements"] = static_cast<double>(kJournalBenchQuests * CBattleJournalWindow::kGroupSize);
}
BENCHMARK(BM_QuestJournalRebuild40x8)->Unit(benchmark::kMicrosecond);

// The same element kinds the journal makes for a quest, with the same texts,
// each at a fixed rectangle; nothing measured, moved or scrolled.
void BM_QuestJournalPlainElementsFloor(benchmark::State& state)
{
    SJournalBenchWorld world;
    BenchUIWindow& window = *world.plain;
    struct SQuestTexts
    {
        C2String title, description;
        std::vector<C2String> tasks;
    };
    // The quests' texts are fetched once before the loop, so the floor pays for setting them but
    // not for finding them. Only the reward label is still looked up while timed.
    std::vector<SQuestTexts> texts;
    for (CQuest* quest : world.profile->QuestManager->GetQuests())
    {
        SQuestTexts entry;
        entry.title = C2String(GetText(BenchUnits(quest->GetNameTextKey())));
        entry.description = C2String(GetText(BenchUnits(quest->GetDescTextKey())));
        for (const SQuestTask& task : quest->GetTasks())
            entry.tasks.push_back(quest->GetText(task.id));
        texts.push_back(entry);
    }
    const C2Rect rect(0, 0, 300, 20);
    // Adds the element to the window first, then gives it the shared rectangle and its text.
    auto text = [&](C2UIElement* element, uint32_t index, const char16_t* value) {
        window.AddElement(element, index);
        element->SetRect(rect);
        element->SetProperty(UIProp::Text, 0.0f, value, 0);
    };
    uint32_t made = 0;
    for (auto _ : state)
    {
        // Indices start at 1, so index - 1 is the number of elements added. A quest takes 18:
        // title, check box and description, 8 tasks, three reward texts, the coin, two icons and
        // the separator. The first quest fills 1 to 18, the second 19 to 36.
        uint32_t index = 1;
        for (const SQuestTexts& quest : texts)
        {
            text(new C2UIText(), index++, BenchUnits(quest.title));
            // The index is not advanced here but in the next line, so both lines mean the same
            // element.
            window.AddElement(new C2UICheckBox(), index);
            window.ElementAt(index++)->SetRect(rect);
            text(new C2UITextBox(1), index++, BenchUnits(quest.description));
            for (const C2String& task : quest.tasks)
            {
                auto* line = new C2UICheckBox();
                window.AddElement(line, index++);
                line->SetRect(rect);
                // A task's text goes in as the check box's own label, not through the Text
                // property that the helper sets.
                line->SetCheckLabel(BenchUnits(task));
            }
            text(new C2UIText(), index++, GetText(u"Battle.GUI.Journal.Reward.label"));
            text(new C2UIText(), index++, u"100 XP");
            text(new C2UIText(), index++, u"250");
            auto* coin = new C2UIImage();
            window.AddElement(coin, index++);
            coin->SetRect(rect);
            coin->SetImage(u"UI\\Inventory\\Arany_kep.tga", false);
            text(new C2UIIcon(false), index++, u"1");
            text(new C2UIIcon(false), index++, u"2");
            auto* separator = new C2UIImage();
            window.AddElement(separator, index++);
            separator->SetRect(rect);
            separator->SetImage(u"UI\\Journal\\Elvalaszto_csik.tga", false);
        }
        made = index - 1;
        // Removal is part of the timed work, as clearing is for the journal. It also frees the
        // indices, which the next iteration uses again from 1.
        for (uint32_t i = 1; i < index; ++i)
            window.RemoveElement(i);
    }
    // Compares the elements added in the last iteration with the journal's expected total, so that
    // a change in the group size cannot leave the floor measuring a different amount of work
    // unnoticed.
    if (made != static_cast<uint32_t>(kJournalBenchQuests * CBattleJournalWindow::kGroupSize))
        state.SkipWithError("the floor made another number of elements");
    state.counters["elements"] = static_cast<double>(made);
}
BENCHMARK(BM_QuestJournalPlainElementsFloor)->Unit(benchmark::kMicrosecond);
} // namespace
