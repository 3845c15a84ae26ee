// Quest file text read in line order, each top-level section into a quest
// whose command lines all become commands. After each quest is read, every
// command of its trees must be owned exactly once, the task list must start
// with "main" and each stage must sit under its own number; deleting the quest
// must free every command.
#include "quests/CQuest.h"
#include "quests/CQuestCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>

namespace
{
int32_t s_questSectionLive = 0;

class QuestSectionFuzzCommand : public CQuestCommand
{
public:
    explicit QuestSectionFuzzCommand(int32_t type) : m_type(type) { ++s_questSectionLive; }
    ~QuestSectionFuzzCommand() override { --s_questSectionLive; }
    void Execute() override {}
    int32_t GetType() const override { return m_type; }

private:
    int32_t m_type;
};

// Refuses lines with an odd number of values, so that refused lines are read too.
CQuestCommand* QuestSectionFuzzParser(int32_t type, const A2Array<C2String>& values)
{
    if (values.GetCount() % 2 == 1)
        return nullptr;
    return new QuestSectionFuzzCommand(type);
}

void QuestSectionCheck(bool condition)
{
    if (!condition)
        std::abort();
}

void QuestSectionCollect(const SQuestConditionalCommand& node, std::set<const CQuestCommand*>& seen, int32_t& count)
{
    for (const CQuestCommand* command : node.commands)
    {
        QuestSectionCheck(command != nullptr);
        seen.insert(command);
        ++count;
    }
    for (const SQuestConditionalCommand& child : node.children)
        QuestSectionCollect(child, seen, count);
}

void QuestSectionCollectTriggers(const A2Array<SQuestEventCommand>& triggers, std::set<const CQuestCommand*>& seen,
                                 int32_t& count)
{
    for (const SQuestEventCommand& trigger : triggers)
    {
        QuestSectionCheck(trigger.eventType >= 0 && trigger.eventType < QUEST_EVENT_UNKNOWN);
        QuestSectionCheck(trigger.commands.GetCount() <= 1);
        for (const SQuestConditionalCommand& root : trigger.commands)
            QuestSectionCollect(root, seen, count);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    A2Array<C2CfgLoader::CSection> sections;
    C2CfgLoader::ParseSections(data, size, sections, true);
    SetQuestCommandParser(&QuestSectionFuzzParser);
    for (const C2CfgLoader::CSection& section : sections)
    {
        auto quest = std::make_unique<CQuest>();
        quest->LoadFromSection(section);

        QuestSectionCheck(quest->GetTasks().GetCount() >= 1 && quest->GetTasks()[0].id == u"main");
        std::set<const CQuestCommand*> seen;
        int32_t count = 0;
        for (const auto& entry : quest->GetStages())
        {
            QuestSectionCheck(entry.first == entry.second.number);
            QuestSectionCheck(entry.second.state >= 0 && entry.second.state < QUEST_STATE_UNKNOWN);
            for (const SQuestConditionalCommand& root : entry.second.conditionalCommands)
                QuestSectionCollect(root, seen, count);
            QuestSectionCollectTriggers(entry.second.eventCommands, seen, count);
        }
        QuestSectionCollectTriggers(quest->GetEventCommands(), seen, count);
        QuestSectionCheck(static_cast<int32_t>(seen.size()) == count && count == s_questSectionLive);

        quest.reset();
        QuestSectionCheck(s_questSectionLive == 0);
    }
    SetQuestCommandParser(nullptr);
    return 0;
}
