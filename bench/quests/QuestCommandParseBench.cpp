// Making the commands of 1,000 quest command lines (the twenty key words in
// turn, with values that fit them) from their text, against splitting the
// same text into key=value lines with C2CfgLoader alone (goal: within 2x).
#include "foundation/C2CfgLoader.h"
#include "quests/CQuestCommand.h"
#include "quests/QuestKeywords.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Builds one text block of command lines and times two passes over it. Both run
// C2CfgLoader::ParseSections on the same bytes; the first then turns each line's key and values
// into a command object and deletes it, while the second stops at the line count. The difference
// between the two timings is therefore the cost of looking up, creating and freeing the commands.
constexpr int32_t kBenchCommandLines = 1000;

// BenchCommandText indexes this table with a literal 20, so the two must change together: with
// fewer entries it would read past the end, and entries beyond the twentieth would not be used.
const char* const kBenchCommandLineTexts[] = {
    "SetStage=20",
    "Mark=target,Village,Old_Man,npc,find_him",
    "AddStoryData=Met_The_Old_Man",
    "RemoveStoryData=Met_The_Old_Man",
    "SetTaskState=find_him,completed",
    "RunScript=ch1_bandits_at_bridge,1,2",
    "SpawnMonster=Wolf,Alpha,Forest,Den",
    "SetVariable=kills,1,add",
    "CountSoldiers=Forest,Wolf,kills",
    "MoveNPC=Village,Old_Man,Forest,Camp",
    "EnableEntrance=Forest,Cave_Door,true",
    "EnableMultiEntrance=Lair,Portal,Forest;Gate,true",
    "EnableTrigger=Forest,Ambush,false",
    "AddLoot=Wolf_Pelts,Forest,Alpha,soldier",
    "SetAdvanceLevel=3",
    "SetLair=Lair",
    "EnableWaypoint=Forest;Clearing",
    "SetEntranceTarget=Forest,Cave_Door,Cave;Entry",
    "ChangeMap=Forest,Entry",
    "AddTrophySlot=1",
};

std::string BenchCommandText()
{
    std::string text = "Commands\r\n{\r\n";
    for (int32_t i = 0; i < kBenchCommandLines; ++i)
        text += std::string(kBenchCommandLineTexts[i % 20]) + "\r\n";
    return text + "}\r\n";
}

void BM_QuestCommandLinesParsed(benchmark::State& state)
{
    const std::string text = BenchCommandText();
    int32_t made = 0;
    for (auto _ : state)
    {
        A2Array<C2CfgLoader::CSection> sections;
        C2CfgLoader::ParseSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sections, true);
        for (const C2CfgLoader::CSection::SSectionLine& line : sections[0].m_lines)
        {
            CQuestCommand* command = ParseQuestCommand(QuestCommandFromName(line.key), line.values);
            // A null result is left out of the count, and deleting it is harmless.
            made += command != nullptr ? 1 : 0;
            delete command;
        }
    }
    // made adds up over all iterations, so three iterations must give 3,000. A line lost in
    // splitting lowers the count just as a null command does.
    if (made != kBenchCommandLines * static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a line gave no command");
}
BENCHMARK(BM_QuestCommandLinesParsed);

// The reference: the same text split into its lines and values.
void BM_QuestCommandLinesSplitOnly(benchmark::State& state)
{
    const std::string text = BenchCommandText();
    for (auto _ : state)
    {
        A2Array<C2CfgLoader::CSection> sections;
        C2CfgLoader::ParseSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sections, true);
        benchmark::DoNotOptimize(sections[0].m_lines.GetCount());
    }
}
BENCHMARK(BM_QuestCommandLinesSplitOnly);
} // namespace
