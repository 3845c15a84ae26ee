// Developer commands of the second group: quests, PvP teams, skills, the text
// language, killing and respawning units, batches, the random generator's
// statistics, unit reports and loot chances.
#include "ui/windows/menu/DeveloperCommands.h"

#include "app/main/CMainCore.h"
#include "ai/CAISquad.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2TextTable.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Loot.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CRandomLootLists.h"
#include "world/SLootItem.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace developercommands
{
namespace
{
// KillSoldier and ListStoryDatas refuse to work while this is false.
bool InBattleMode()
{
    return CMainCore::GetCoreMode() == CMainCore::kModeLevel;
}

// How deep Run is nested right now, and the lines the outermost Run and the
// batches it ran have submitted (game thread only).
int32_t g_nRunDepth = 0;
int32_t g_nRunLines = 0;

// A skill raised further than this many levels at once does not exist; the
// bound keeps a learning step that never refuses from running for ever.
constexpr int32_t kMaxLearnSteps = 100;
// The most ForgetSkill calls LearnSkill makes before it learns anew. Like the bound above, it ends
// the loop even if a step never refuses.
constexpr int32_t kMaxForgetSteps = 5;
constexpr uint32_t kLearnEvent = 5;

// Only A to Z are changed. Accented and other letters stay as they are, so the sorting below does
// not depend on the system's language settings.
char16_t DevLowerUnit(char16_t unit)
{
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Orders names without regard to the case of A to Z. When one name is the beginning of the other,
// the shorter comes first, so "Ab" stands before "abc". Names that differ only in case count as
// equal, which gives std::stable_sort the consistent order it needs.
bool DevNameLessNoCase(const C2String& a, const C2String& b)
{
    const int32_t n = std::min(a.GetLength(), b.GetLength());
    for (int32_t i = 0; i < n; ++i)
    {
        const char16_t x = DevLowerUnit(a.GetAt(i));
        const char16_t y = DevLowerUnit(b.GetAt(i));
        if (x != y)
            return x < y;
    }
    return a.GetLength() < b.GetLength();
}
} // namespace

bool QuestSetStageCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: QuestSetStage questid stage\nSets the current stage to the given stage in this quest.";
        return true;
    }
    CCharacterProfile* profile = CheckedProfile(output);
    if (profile == nullptr)
        return false;
    if (arguments.GetCount() != 2)
        return UsageAndFalse(command, arguments, output);
    // Quests are found by the hash of the lower-cased name, so the case typed does not matter. A
    // profile without a quest manager is answered like an unknown quest.
    CQuest* quest = profile->QuestManager != nullptr
                        ? profile->QuestManager->FindQuest(HashName(UnitsOf(arguments[0].ToLower())))
                        : nullptr;
    if (quest == nullptr)
    {
        output += u"This quest does not exist!";
        return false;
    }
    const int32_t stage = ReadInt(arguments[1]);
    const A2Array<int32_t> stages = quest->GetStageIds();
    // The stage must be one of the quest's own ids. They are looked up in the list and not
    // compared with a range, so gaps between the ids are respected.
    if (stages.Find(stage) < 0)
    {
        output += u"This stage does not exist!";
        return false;
    }
    quest->SetStage(stage, true);
    return true;
}

bool SetPVPTeamCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: SetPVPTeam team [heroid] \nSets the pvp team for the hero( if no ID provided, then the "
                  u"selected hero )";
        return true;
    }
    if (arguments.GetCount() == 0)
        return UsageAndFalse(command, arguments, output);
    const int32_t team = ReadInt(arguments[0]);
    // The hero comes from the second argument, or else from the selector's controlled soldier. If
    // there is no selector either, the id stays 0.
    uint32_t heroId = 0;
    if (arguments.GetCount() >= 2)
        heroId = static_cast<uint32_t>(ReadInt(arguments[1]));
    else if (C2Selector::HasInstance())
        heroId = C2Selector::GetInstance()->GetControlledSoldierId();
    CEntityManager* entities = CMainCore::FindEntityManager();
    CClientGameControl* control = CMainCore::FindGameControl();
    CRealmControl* realm = control != nullptr ? control->GetLocalRealm() : nullptr;
    // The hero and its companion: a companion has none of its own.
    uint32_t work[2] = {heroId, 0};
    int32_t count = 1;
    // The list can grow while it is walked. For hero 7 with companion 12, count starts at 1, the
    // first pass stores 12 and makes it 2, and the second pass sets the companion's team. The
    // count < 2 test below keeps the array from being overrun.
    for (int32_t i = 0; i < count && entities != nullptr; ++i)
    {
        CHero* hero = entities->GetHero(work[i]);
        // An id that belongs to no hero is skipped without a message, and the command still
        // returns true.
        if (hero == nullptr)
            continue;
        hero->SetTeam(team);
        // The message is sent only when the realm has more than one user; a lone player needs just
        // the change made above.
        if (realm != nullptr && realm->GetUsers().GetCount() > 1)
        {
            SGCM_PvpSetTeam message;
            // The message carries the id in 16 bits and the team in 8. Values within 65535 and 255
            // reach the others unchanged; a team of 300 would be sent as 44, while SetTeam above
            // gets the full number.
            message.m_HeroId = static_cast<uint16_t>(hero->id & 0xFFFF);
            message.m_Team = static_cast<uint8_t>(team & 0xFF);
            // The record is kept in a local variable because the call below gets only a pointer
            // and a size, and the bytes must stay alive until it returns.
            const auto record = message.ToRecord();
            realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
        }
        CHero* companion = hero->GetCompanion();
        if (companion != nullptr && count < 2)
            work[count++] = companion->id;
    }
    return true;
}

bool LearnSkillCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: LearnSkill Skill [nLevel]\nYour hero learns the specified skill to the specified level "
                  u"for free!";
        return true;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
    {
        output += u"Y U No Hero?!";
        return false;
    }
    if (arguments.GetCount() == 0)
    {
        output += u"Usage: LearnSkill Skill [nLevel]";
        return false;
    }
    // The cast also gives null when the hero has no such component, so both cases end in the same
    // message.
    auto* caster = dynamic_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
    {
        output += u"Can't find caster component!";
        return false;
    }
    const uint32_t id = HashName(UnitsOf(arguments[0].ToLower()));
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    C2Skill* skill = skills != nullptr ? skills->Find(id) : nullptr;
    if (skill == nullptr)
    {
        output += u"Spell does not exist";
        return false;
    }
    // Skills of these two categories go to the hero directly through AddSkill. The caster's spell
    // is not looked up for them, and a level given as second argument has no effect.
    if (skill->category == ESkillCategory(4) || skill->category == ESkillCategory(5))
    {
        hero->AddSkill(static_cast<int32_t>(id));
        return true;
    }
    C2Spell* spell = caster->FindSpell(id);
    if (spell == nullptr)
    {
        output += u"Can't find spell: either it doesn't exist or at least the hero can't learn it!";
        return false;
    }
    // The level to end on, counted from nothing, because the skill is forgotten first. Without a
    // second argument an unlearned skill goes to level 1, and one known at level 3 goes to 4.
    int32_t steps = 1;
    if (arguments.GetCount() >= 2)
        steps = ReadInt(arguments[1]);
    else if (spell->learned)
        steps = spell->GetLevel(false) + 1;
    // Only the upper end is limited here. With 0 or a negative level the learning loop does not
    // run at all, so the command then only forgets.
    steps = std::min(steps, kMaxLearnSteps);
    // The work is done in the loop's condition, and the first refusal ends it. For a skill at
    // level 2 and a typed level of 4, levels are taken back until ForgetSkill refuses, then
    // LearnSkill is called up to four times.
    for (int32_t i = 0; i < kMaxForgetSteps && hero->ForgetSkill(static_cast<int32_t>(id), true); ++i)
    {
    }
    for (int32_t i = 0; i < steps && hero->LearnSkill(static_cast<int32_t>(id), true); ++i)
    {
    }
    // Posted once, after both loops, so that listeners see the final level and not the steps in
    // between. It is posted even when a step was refused.
    CEventHandler::PostEvent(E2Event(kLearnEvent));
    return true;
}

bool ChangeLanguageCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ChangeLanguage language\nSwitches the language of the displayed text in the game to a "
                  u"different one.\nYou can get the list of available languages by using the command without "
                  u"parameters.";
        return true;
    }
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
    {
        output = u"Error: Maincore does not exist!";
        return false;
    }
    C2TextTable* texts = core->GetTextTable();
    if (texts == nullptr)
    {
        output = u"Error: Textreader does not exist!";
        return false;
    }
    const C2String current = texts->GetLanguage();
    const A2Array<C2String> codes = texts->GetLanguageCodes();
    if (codes.IsEmpty())
    {
        output = u"Error: There is no language file!";
        return false;
    }
    C2String wanted = arguments.GetCount() > 0 ? arguments[0] : C2String();
    if (arguments.GetCount() <= 1 && !wanted.Equals(u"?"))
    {
        for (int32_t i = 0; i < codes.GetCount(); ++i)
        {
            if (!codes[i].Equals(wanted))
                continue;
            if (wanted.GetLength() == 0)
            {
                const int32_t at = codes.Find(current);
                wanted = at >= 0 && at + 1 < codes.GetCount() ? codes[at + 1] : codes[0];
            }
            core->SetLanguage(wanted);
            return true;
        }
    }
    // Reached with "?", with more than one argument, and with a code that is not in the list. The
    // result is false because the language was not changed.
    output = u"Usage: ChangeLanguage language\nAvailable languages:";
    for (const C2String& code : codes)
        output += code;
    return false;
}

bool KillSoldierCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: KillSoldier SoldierID\nKills the specified soldier. The SoldierID can be gathered using "
                  u"the SoldierNumbers command.";
        return true;
    }
    if (!InBattleMode())
    {
        output = u"There is no battle!";
        return false;
    }
    if (arguments.GetCount() != 1 || arguments[0].Equals(u"?"))
    {
        output = u"Usage: KillSoldier SoldierID";
        return false;
    }
    // The argument is either a single id or a range with a dash: "12-20" splits into two parts,
    // while "12" stays one.
    A2Array<C2String> parts;
    arguments[0].Split(parts, u'-', true);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (battle == nullptr || entities == nullptr)
        return true;
    if (parts.GetCount() == 1)
    {
        CSoldier* soldier = entities->GetSoldier(static_cast<uint32_t>(ReadInt(parts[0])));
        // The id is handed to the battle's list, and Die is not called here, unlike in
        // KillVisibleEnemies. Dead and unknown soldiers are left out without a message.
        if (soldier != nullptr && soldier->IsAlive())
            battle->AddListedSoldierId(static_cast<int32_t>(soldier->id));
        return true;
    }
    // More than one dash, as in "1-2-3", is neither an id nor a range, so nothing is listed.
    if (parts.GetCount() != 2)
        return true;
    const auto a = static_cast<uint32_t>(ReadInt(parts[0]));
    const auto b = static_cast<uint32_t>(ReadInt(parts[1]));
    // The ends may come in either order: "20-12" means the same as "12-20", and both ends belong
    // to the range.
    const uint32_t low = std::min(a, b);
    const uint32_t high = std::max(a, b);
    // A range of ids is met with the soldiers that exist, in ascending id
    // order, rather than id by id (a range may span two billion ids).
    for (const auto& [id, soldier] : entities->GetSoldiers())
    {
        if (id < low)
            continue;
        // Leaving the loop here is right only because the soldiers come in ascending id order.
        // With an unordered container it would miss soldiers, and this would have to become a
        // continue.
        if (id > high)
            break;
        if (soldier != nullptr && soldier->IsAlive())
            battle->AddListedSoldierId(static_cast<int32_t>(id));
    }
    return true;
}

bool ListStoryDatasCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ListStoryDatas\nList all the story datas";
        return true;
    }
    if (!InBattleMode())
    {
        output = u"There is no battle!";
        return false;
    }
    // The heading is written before the profile is looked up, so without a profile the reply is
    // the heading alone and the command still succeeds.
    output = u"Active story datas:\n";
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return true;
    const A2Array<C2String> names = profile->GetStoryDataNames();
    // The names are copied into a vector to be sorted, so the order the profile gave them in is
    // not relied on. Those that differ only in case keep the order they had.
    std::vector<C2String> sorted(names.begin(), names.end());
    std::stable_sort(sorted.begin(), sorted.end(), DevNameLessNoCase);
    for (const C2String& name : sorted)
    {
        output += name;
        output += u"\n";
    }
    return true;
}

// Loads all lines of a batch and hands them to the console one by one. A line may itself be a Run,
// so the function can be entered again before it returns; the two counters above limit the nesting
// and the total number of lines.
bool RunCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: Run filename\nRuns the command batch from the given file under "
                  u"Cfg\\Console\\filename.cfg.";
        return true;
    }
    if (arguments.GetCount() == 0)
        return UsageAndFalse(command, arguments, output);
    if (!CheckFileName(arguments[0], output))
        return false;
    // A batch that runs itself, directly or through others, would never end.
    if (g_nRunDepth >= kMaxRunDepth)
    {
        output = u"Run: nested too deep";
        return false;
    }
    A2Array<C2String> lines;
    // The whole file is read before the first line runs, so a batch that changes its own file does
    // not affect the run in progress.
    if (!LoadTextLines(GetBaseDirectory() + u"Cfg\\Console\\" + arguments[0] + u".cfg", lines))
    {
        output = u"File does not exist!";
        return false;
    }
    C2Console* console = C2Console::GetInstance();
    // Only the outermost Run clears the counter. Batches inside it add to the same total, so
    // splitting a long batch over several files does not get more lines through.
    if (g_nRunDepth == 0)
        g_nRunLines = 0;
    // The depth is raised before any line is submitted, since a nested Run looks at it on entry.
    // There is no return between this and the matching decrease, and none may be added without
    // lowering the depth first.
    ++g_nRunDepth;
    bool cut = false;
    for (const C2String& line : lines)
    {
        // Past the bound the whole typed Run stops: the Run that reaches it
        // says so, the ones around it end quietly.
        if (g_nRunLines > kMaxRunLines)
            break;
        // The counter is pushed one past the bound as a signal. The Run that finds it equal to
        // kMaxRunLines marks itself as cut and reports it; the Runs around it then see a larger
        // number, stop at the test above and return true.
        if (g_nRunLines == kMaxRunLines)
        {
            ++g_nRunLines;
            cut = true;
            break;
        }
        ++g_nRunLines;
        // The slash is put in front here, so the lines of a batch file are written without one.
        console->SubmitLine(u"/" + line);
    }
    --g_nRunDepth;
    if (!cut)
        return true;
    output.Format(u"Run: more than %d lines in one batch; the rest is not run", kMaxRunLines);
    return false;
}

bool TestRandomGeneratorCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    static constexpr const char16_t* kShortUsage = u"Usage: TestRandomGenerator nMax nCount";
    if (help)
    {
        output += u"Usage: TestRandomGenerator nMax nCount\nGenerates nCount random numbers between 0 and nMax and "
                  u"gives some interesting data.";
        return true;
    }
    if (arguments.GetCount() < 2)
    {
        output += kShortUsage;
        return false;
    }
    const int32_t maximum = ReadInt(arguments[0]);
    const int32_t count = ReadInt(arguments[1]);
    // Only the upper end is refused. A count of 0 or less passes, and the drawing loop then does
    // nothing.
    if (count > kMaxDraws)
    {
        output += kShortUsage;
        return false;
    }
    CMainCore* core = CMainCore::FindInstance();
    C2RandomGenerator* random = core != nullptr ? core->GetRandomGenerator() : nullptr;
    // Maps each drawn value to the number of times it came up, so memory grows with the number of
    // different values and not with the number of draws.
    std::map<int32_t, int64_t> drawn;
    for (int32_t i = 0; i < count && random != nullptr; ++i)
        ++drawn[random->RandIntRange(0, 0, maximum)];
    // The mean of the whole numbers from 0 to maximum - 1: for a maximum of 10 it is 4.5. The
    // widening to 64 bits keeps the subtraction from overflowing at the smallest integer.
    const float expected = static_cast<float>((static_cast<int64_t>(maximum) - 1) * 0.5);
    float sum = 0.0f;
    float deviation = 0.0f;
    for (const auto& [value, times] : drawn)
    {
        // The product is formed in 64 bits, since a large value drawn many times would not fit in
        // 32.
        sum += static_cast<float>(static_cast<int64_t>(value) * times);
        deviation += (expected - static_cast<float>(value)) * static_cast<float>(times);
    }
    // No draw gives 1 / 0: the figures print as not-a-number, as they always did.
    const float factor = 1.0f / static_cast<float>(count);
    output += C2String::FromFormat(u"\nExpected average: %f", static_cast<double>(expected));
    output += C2String::FromFormat(u"\nActual average: %f", static_cast<double>(sum * factor));
    output += C2String::FromFormat(u"\nStandard deviation (average difference from average value): %f",
                                   static_cast<double>(deviation * factor));
    return true;
}

bool ListSoldierInfoCommand(const Desc& command, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: ListSoldierInfo map_cfg_name target_file \nWrites information of every soldier on the "
                  u"provided map to a file.";
        return true;
    }
    if (arguments.GetCount() != 2)
        return UsageAndFalse(command, arguments, output);
    // Both names become parts of paths, the first for reading and the second for writing, so both
    // are checked before either is used.
    if (!CheckFileName(arguments[0], output) || !CheckFileName(arguments[1], output))
        return false;
    C2MapData map;
    if (!map.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\" + arguments[0] + u".cfg"))
    {
        output += u"This map does not exist";
        return false;
    }
    // The set keeps each unit type once and in ascending order, so a map with forty soldiers of
    // one type gives a single block in the report.
    std::set<uint32_t> types;
    for (const C2PlayerData& player : map.player)
        for (const C2SoldierData& soldier : player.soldier)
            types.insert(soldier.type);
    CMainCore* core = CMainCore::FindInstance();
    CSoldierPropertiesMap* registry = core != nullptr ? core->GetSoldierPropertiesMap() : nullptr;
    A2Array<C2String> lines;
    for (const uint32_t type : types)
    {
        CUnitSoldierHeroProperties* set = registry != nullptr ? registry->Find(type) : nullptr;
        // A type that is not registered, or has no soldier properties, is left out of the report
        // without a message.
        if (set == nullptr || set->soldier == nullptr)
            continue;
        const CSoldierProperties& soldier = *set->soldier;
        // A missing unit record gives an empty name line instead of none, so each block keeps its
        // six lines: name, four figures and a blank.
        lines.Add(set->unit != nullptr ? set->unit->name : C2String());
        lines.Add(C2String::FromFormat(u"Hp: %d-%d", soldier.HP, soldier.HPMax));
        lines.Add(C2String::FromFormat(u"Melee Damage: %d-%d", soldier.meleedmg, soldier.meleedmgmax));
        lines.Add(C2String::FromFormat(u"Ranged Damage: %d-%d", soldier.rangeddmg, soldier.rangeddmgmax));
        lines.Add(C2String::FromFormat(u"Spellpower: %d", soldier.spellpower));
        lines.Add(C2String());
    }
    const C2String path = GetBaseDirectory() + u"Logs\\" + arguments[1] + u".txt";
    // The folder comes first, because the report is written into Logs, which may not exist yet.
    CreateDirectoryPath(path, true);
    SaveTextLines(path, lines);
    return true;
}

// Works in two passes. The first adjusts each entry's weight by the hero's find chances, sums up
// and builds the descriptions; the second prints, because a percentage needs the final totals.
bool CheckLootChancesCommand(const Desc&, Args& arguments, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: CheckLootChances LootType\nCalculates the chances for the different potential results "
                  u"for the specified LootType.\nFormat: Description CalculatedChance (BaseChance)";
        return true;
    }
    if (arguments.GetCount() == 0)
    {
        output += u"Usage: CheckLootChances LootType";
        return false;
    }
    CMainCore* core = CMainCore::FindInstance();
    CRandomLootLists* lists = core != nullptr ? core->GetRandomLootLists() : nullptr;
    if (lists == nullptr)
    {
        output += u"Y U No LootManager?!";
        return false;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
    {
        output += u"Y U No LocalHero?!";
        return false;
    }
    const SRandomLootList* list = lists->Find(HashName(UnitsOf(arguments[0])));
    if (list == nullptr)
    {
        output += u"Error: invalid loot type!";
        return false;
    }
    // The find chances are percentages. They are held in 64 bits so that multiplying them by a
    // weight below does not overflow.
    const int64_t item = hero->GetItemFindChance(true);
    const int64_t gold = hero->GetGoldFindChance();
    CArtifactPropertiesMap* definitions = core->GetArtifactPropertiesMap();
    int64_t baseSum = 0;
    int64_t adjustedSum = 0;
    std::vector<int64_t> adjusted;
    std::vector<C2String> descriptions;
    for (const auto& [entry, chance] : list->entries)
    {
        const int64_t base = chance;
        baseSum += base;
        int64_t value = base;
        // Gold entries grow with the gold chance, other entries with a rarity grow with the item
        // chance, and the rest keep their weight. With weight 200 and a gold chance of 50 the
        // result is 200 + 200 * 50 / 100 = 300. The division drops fractions: weight 5 at 30
        // percent gives 6.
        if (entry.kind == LOOT_GOLD)
            value = base + base * gold / 100;
        else if (entry.rarity != 0)
            value = base + base * item / 100;
        adjustedSum += value;
        adjusted.push_back(value);
        // A kind that none of the branches below names keeps an empty description. It is still
        // pushed, because the printing loop needs one description for each entry.
        C2String description;
        if (entry.kind == LOOT_NOTHING)
        {
            description = u"Nothing";
        }
        else if (entry.kind == LOOT_GOLD)
        {
            // A gold entry packs its range into one value, the minimum in the low 16 bits and the
            // maximum in the high ones: 0x00640032 reads as "50-100 Gold".
            const auto bits = static_cast<uint32_t>(entry.value);
            description = C2String::FromFormat(u"%d-%d Gold", static_cast<int32_t>(bits & 0xFFFF),
                                               static_cast<int32_t>(bits >> 16));
        }
        else if (entry.kind == LOOT_ARTIFACT_NEW && entry.value != 0)
        {
            const SArtifactProperties* definition =
                definitions != nullptr ? definitions->Find(static_cast<uint32_t>(entry.value)) : nullptr;
            // A definite item is shown by its text from the name key. An id without a definition
            // is still listed, as "INVALID ITEM", and keeps its share of the total.
            description = definition != nullptr ? C2String(GetText(UnitsOf(definition->nameKey)))
                                                : C2String(u"INVALID ITEM");
        }
        else if (entry.kind == LOOT_ARTIFACT_NEW)
        {
            description = u"Random ";
            description += EArtifactRarityTypeToString(entry.rarity);
            description += u" ";
            // The type sits in the high 16 bits and the subtype in the low ones, so 0x00020005 is
            // type 2, subtype 5. When the type half is 0 the entry is not tied to a type, and the
            // text ends in "item".
            const auto word = static_cast<uint32_t>(entry.typeWord);
            if (word != 0 && (word >> 16) != 0)
                description += C2String::FromFormat(u"%s (%s)", EARTIFACT_TYPEToString(static_cast<int32_t>(word >> 16)),
                                                    EArtifactSubTypeToString(static_cast<int32_t>(word & 0xFFFF)));
            else
                description += u"item";
        }
        descriptions.push_back(description);
    }
    // Index i means the same entry in the list and in both vectors. If gold at 200 becomes 300
    // beside a "Nothing" that stays at 200, the lines show 60.00% (50.00%) and 40.00% (50.00%).
    for (size_t i = 0; i < adjusted.size(); ++i)
    {
        const float shownAdjusted = static_cast<float>(adjusted[i]) / static_cast<float>(adjustedSum) * 100.0f;
        const float shownBase =
            static_cast<float>(list->entries[static_cast<int32_t>(i)].second) / static_cast<float>(baseSum) * 100.0f;
        output += C2String::FromFormat(u"\n%s: %.2f%% (%.2f%%)", descriptions[i], static_cast<double>(shownAdjusted),
                                       static_cast<double>(shownBase));
    }
    return true;
}

// Builds new units from the loaded map's records, player by player, and gives each its skills,
// loot, owner and place. Squads come last, because the units must exist and their ids be known
// before they can be grouped.
bool RespawnMonstersCommand(const Desc&, Args&, C2String& output, bool help)
{
    if (help)
    {
        output += u"Usage: RespawnMonsters\nRespawns all the monsters on the current map. The new monsters won't "
                  u"replace the old ones but will be spawned in addition to them.";
        return true;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (battle == nullptr || entities == nullptr || battle->GetMapDescription() == nullptr)
        return true;
    // A copy: the spawns below may change the battle's own description. It is
    // not read again from a file: the loaded map is the one to respawn.
    const C2MapData map(*battle->GetMapDescription());
    // The ids are collected up front and each player is looked up again in the loop, so the
    // spawning does not run inside a walk over the live player container.
    std::vector<uint32_t> playerIds;
    for (const auto& entry : entities->GetPlayers())
        playerIds.push_back(entry.first);
    CClientGameControl* control = CMainCore::FindGameControl();
    // Gathers the new units by gang index over all the players handled, so units of different
    // players that share an index end up in one squad.
    std::map<int32_t, A2Array<uint32_t>> gangs;
    // The map's players are paired with the existing ones by position, first with first. The
    // smaller count is used, so a surplus on either side is left alone.
    const size_t players = std::min(static_cast<size_t>(map.player.GetCount()), playerIds.size());
    for (size_t i = 0; i < players; ++i)
    {
        // The local player's own units are not spawned again.
        if (static_cast<int32_t>(i) == map.localplayer)
            continue;
        CPlayer* player = entities->GetPlayer(playerIds[i]);
        if (player == nullptr)
            continue;
        for (const C2SoldierData& record : map.player[static_cast<int32_t>(i)].soldier)
        {
            CUnitSoldierHeroProperties* props = entities->GetUnitProperties(record.type);
            if (props == nullptr || props->unit == nullptr)
                continue;
            CSoldier* unit = props->unit->ishero ? entities->CreateHero(record.type)
                                                 : entities->CreateUnitFromProperties(record.type);
            if (unit == nullptr)
                continue;
            // A unit type without a caster component takes no skills.
            if (auto* caster = dynamic_cast<CComponent_Caster*>(unit->GetComponent(COMPONENT_CASTER)))
                for (const uint32_t skill : record.skills)
                    caster->AddSpell(skill);
            A2Array<SLootItem> loot;
            for (const uint32_t id : record.artifactloot)
            {
                // The returned reference is filled at once and not kept, since adding a further
                // item may move the array's contents. The blocks below do the same.
                SLootItem& item = loot.AddInPlace();
                item.kind = LOOT_ARTIFACT_NEW;
                item.value = static_cast<int32_t>(id);
            }
            if (record.fixgold != 0)
            {
                SLootItem& item = loot.AddInPlace();
                item.kind = LOOT_GOLD;
                item.value = record.fixgold;
            }
            for (const uint32_t hash : record.loot)
            {
                SLootItem& item = loot.AddInPlace();
                item.kind = LOOT_RANDOM_LIST;
                item.value = static_cast<int32_t>(hash);
            }
            // The type's own loot lists are a fallback, used only when the map record gave no
            // artifact, gold or list. They are stored by name and hashed here, while the record's
            // lists are hashes already.
            if (loot.IsEmpty() && props->soldier != nullptr)
                for (const C2String& name : props->soldier->loot)
                {
                    SLootItem& item = loot.AddInPlace();
                    item.kind = LOOT_RANDOM_LIST;
                    item.value = static_cast<int32_t>(HashName(UnitsOf(name)));
                }
            // The loot component is created only when there is something to put in it.
            if (!loot.IsEmpty())
                if (auto* component = dynamic_cast<CComponent_Loot*>(unit->CreateComponent(COMPONENT_LOOT)))
                {
                    component->SetItems(loot);
                    component->SetLootLevel(props->soldier != nullptr ? props->soldier->level : 1);
                }
            // An index of -1 means that the unit belongs to no gang.
            if (record.aigangindex != -1)
                gangs[record.aigangindex].Add(unit->id);
            // The unit already has its skills and loot; it gets its owner and then its place
            // before Init and ResetAI run, so both start from a complete unit. A new setup step
            // belongs above those two calls.
            player->AddHero(unit);
            unit->PlaceAt(D3DXVECTOR3(record.position.x, record.position.y, 0.0f),
                          D3DXVECTOR3(record.orient.x, record.orient.y, 0.0f));
            unit->Init();
            unit->ResetAI();
        }
        // This and the steps below run once for each player handled, after all of that player's
        // units are in place, not once for each unit.
        battle->OnSoldierModelLoaded(nullptr);
        if (control != nullptr && control->GetLocalRealm() != nullptr)
        {
            if (CServerGameControl* server = control->GetLocalServer())
                server->UpdateWorldBuffs();
            control->GetLocalRealm()->SendGameSlice(0);
        }
    }
    for (const auto& [gang, ids] : gangs)
    {
        auto* squad = new CAISquad(ids);
        // A refused squad still belongs to this function and is deleted. An accepted one is left
        // to the entity manager and must not be deleted here.
        if (!entities->AddSquad(squad))
        {
            delete squad;
            continue;
        }
        // The soldiers are looked up again by id, and one that is gone is passed over. The squad's
        // id is read only after AddSquad has accepted it.
        for (const uint32_t id : ids)
            if (CSoldier* soldier = entities->GetSoldier(id))
                soldier->SetSquadId(static_cast<int32_t>(squad->id));
    }
    return true;
}

bool KillVisibleEnemiesCommand(const Desc&, Args&, C2String& output, bool)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // The hero is needed to decide who is an enemy, so without one nothing is killed. The
    // Hungarian reply says that there is no local hero and that it is therefore unclear what
    // counts as visible.
    if (hero == nullptr)
    {
        output = u"Nincs lokálhéró! Így nem világos ki a látható!";
        return false;
    }
    CEntityManager* entities = CMainCore::FindEntityManager();
    // The ids are taken as a list before anyone dies, so the loop does not depend on the battle's
    // id map staying the same while soldiers are killed.
    const A2Array<uint32_t> visible = battle->GetIdMapKeys();
    for (const uint32_t id : visible)
    {
        CSoldier* soldier = entities != nullptr ? entities->GetSoldier(id) : nullptr;
        // An id without a soldier gives null and is skipped, and so are the dead and those who are
        // not enemies of the hero. Die is called directly here, so the kill does not go through
        // the battle's list as in KillSoldier.
        if (soldier != nullptr && soldier->IsAlive() && hero->IsEnemy(soldier))
            soldier->Die(nullptr, 9);
    }
    return true;
}
} // namespace developercommands
