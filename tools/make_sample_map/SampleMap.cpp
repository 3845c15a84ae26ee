/*
 * Runs the parts that write the sample content and gives them two checked text writers. Each
 * writer saves its text, loads it again through the engine's reader and compares the two, deleting
 * the file when they differ. Failures come back as false, with a line of text appended to the
 * errors string that the caller passes through all the parts. The list of produced files at the
 * end is kept by hand, apart from the writing code.
 */
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/A2Map.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/PathUtils.h"
#include "platform/FileSystem.h"

namespace SampleMap
{
// Keeps one byte per UTF-16 unit: 0xE9 stays the byte 0xE9, while 0x0416 becomes '?'. The result
// is lossy and not UTF-8, so it suits messages, not paths to open.
std::string NarrowText(const C2String& text)
{
    std::string narrow;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        narrow.push_back(unit <= 0xFF ? static_cast<char>(unit) : '?');
    }
    return narrow;
}

bool WriteKeyValueText(const C2String& path, const A2Array<C2String>& lines, std::string& errors)
{
    // The expected pairs are gathered before the disk is touched, so a bad line or a repeated key
    // fails without creating or changing the file.
    A2Map<C2String, C2String> expected;
    for (const C2String& line : lines)
    {
        if (line.GetLength() == 0 || line.GetAt(0) == u'#')
            continue;
        const int32_t eq = line.Find(u"=");
        // A line such as "=5" puts the sign at position 0, which leaves an empty key, and is
        // refused like a line with no sign at all.
        if (eq <= 0)
        {
            errors += NarrowText(path) + ": no key in \"" + NarrowText(line) + "\"\n";
            return false;
        }
        const C2String key = line.Left(eq);
        if (expected.Contains(key))
        {
            errors += NarrowText(path) + ": key " + NarrowText(key) + " given twice\n";
            return false;
        }
        // The value is everything after the sign, so "name=" expects an empty value.
        expected.Set(key, line.Mid(eq + 1));
    }
    // The result is not looked at here; a folder that could not be made shows up as a failed save
    // below.
    CreateDirectoryPath(path, true);
    if (!SaveTextLines(path, lines))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    A2Map<C2String, C2String> read;
    // Equal counts matter because the loop below looks up only the expected keys; an extra key in
    // the file would otherwise go unnoticed.
    if (!LoadKeyValueFile(path, read) || read.GetCount() != expected.GetCount())
    {
        errors += NarrowText(path) + ": does not read back whole\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    for (const auto& entry : expected)
    {
        // Contains is asked first, so a lost key is reported as a difference before Get is tried
        // on it.
        if (!read.Contains(entry.first) || !(read.Get(entry.first) == entry.second))
        {
            errors += NarrowText(path) + ": " + NarrowText(entry.first) + " reads back otherwise\n";
            platform::DeleteFile(ViewOf(path));
            return false;
        }
    }
    return true;
}

namespace
{
// Order counts: the same lines in another sequence are not equal. The count check also keeps b[i]
// in range.
bool SameLines(const A2Array<C2String>& a, const A2Array<C2String>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 0; i < a.GetCount(); ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
} // namespace

// Every section appends to the same array in list order, so the result can be compared line by
// line.
A2Array<C2String> SectionLines(const A2Array<C2CfgLoader::CSection>& sections)
{
    A2Array<C2String> lines;
    for (const C2CfgLoader::CSection& section : sections)
        section.Save(lines, 0);
    return lines;
}

bool WriteSectionText(const C2String& path, const A2Array<C2CfgLoader::CSection>& sections, std::string& errors)
{
    CreateDirectoryPath(path, true);
    if (!C2CfgLoader::SaveSections(path, sections))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    A2Array<C2CfgLoader::CSection> read;
    // Both lists are turned back into lines by the same Save code and compared as text, so
    // sections need no comparison of their own. A difference that Save does not write out would
    // not be seen here.
    if (!C2CfgLoader::LoadSections(path, read, true) || !SameLines(SectionLines(read), SectionLines(sections)))
    {
        errors += NarrowText(path) + ": does not read back as written\n";
        platform::DeleteFile(ViewOf(path));
        return false;
    }
    return true;
}

bool Write(const C2String& dataFolder, std::string& errors)
{
    // The unit reader fills what a file leaves out from the game's constants, as the game does.
    C2ConstArray::RegisterGameConstants();
    bool ok = WriteLevels(dataFolder, errors);
    // The call stands before "&& ok" so that it runs even after an earlier part failed; with the
    // operands swapped, the first failure would skip the remaining parts and their messages.
    ok = WriteModelAndEffect(dataFolder, errors) && ok;
    ok = WriteUnitTypes(dataFolder, errors) && ok;
    ok = WriteTexts(dataFolder, errors) && ok;
    ok = WriteSharedRegistries(dataFolder, errors) && ok;
    ok = WriteArena(dataFolder, errors) && ok;
    ok = WriteScenario(dataFolder, errors) && ok;
    ok = WriteCreditsVideo(dataFolder, errors) && ok;
    // The unit registry's read-back opened the folder's package on this thread.
    C2QZPK::CloseThreadPacks();
    return ok;
}

// A fixed list that does not depend on whether Write ran or succeeded. When a part starts or stops
// writing a file, change the list by hand too.
std::vector<std::string> WrittenFiles()
{
    return {
        "Cfg/Artifact/artifacts.cfg",
        "Cfg/Artifact/loottypes.cfg",
        "Cfg/Chests/ChestTypes.cfg",
        "Cfg/Conversation/terep_ferryman.cfg",
        "Cfg/Map/GameMode/GameMode.cfg",
        "Cfg/Map/GameMode/arena.cfg",
        "Cfg/Map/Scenario/scenario_lair.cfg",
        "Cfg/Map/terep.cfg",
        "Cfg/Quests/terep.cfg",
        "Cfg/Skills/aura__rampage.cfg",
        "Cfg/Skills/buff__arcanehealing.cfg",
        "Cfg/Skills/cleave.cfg",
        "Cfg/Soldier/Reed_Stalker.cfg",
        "Cfg/Soldier/Terep_Ferryman.cfg",
        "Cfg/Soldier/Terep_Pedlar.cfg",
        "Cfg/Soldier/Wayfarer_Base.cfg",
        "Cfg/Soldier/Wayfarer_Companion.cfg",
        "Cfg/Soldier/Wayfarer_Ferryman.cfg",
        "Cfg/Soldier/Wayfarer_Pedlar.cfg",
        "Cfg/Soldier/Wayfarer_Stalker.cfg",
        "Cfg/Soldier/kelmoth.cfg",
        "Cfg/Soldier/viraveze.cfg",
        "Effects/Wayfarer/glow.tga",
        "Effects/Wayfarer/hearth_glow.QZE",
        "Effects/Wayfarer/prayer_light.QZE",
        "Models/GameObjects/Chest/wayfarer_chest/wayfarer_chest.QZM",
        "Models/GameObjects/Chest/wayfarer_chest/wayfarer_chest.cfg",
        "Models/GameObjects/Chest/wayfarer_chest/wayfarer_chest.tga",
        "Models/Wayfarer_Base/Wayfarer_Base.QZM",
        "Models/Wayfarer_Base/Wayfarer_Base.cfg",
        "Models/Wayfarer_Base/Wayfarer_Base.tga",
        "Models/Wayfarer_Companion/Wayfarer_Companion.QZM",
        "Models/Wayfarer_Companion/Wayfarer_Companion.cfg",
        "Models/Wayfarer_Companion/Wayfarer_Companion.tga",
        "Models/Wayfarer_Ferryman/Wayfarer_Ferryman.QZM",
        "Models/Wayfarer_Ferryman/Wayfarer_Ferryman.cfg",
        "Models/Wayfarer_Ferryman/Wayfarer_Ferryman.tga",
        "Models/Wayfarer_Pedlar/Wayfarer_Pedlar.QZM",
        "Models/Wayfarer_Pedlar/Wayfarer_Pedlar.cfg",
        "Models/Wayfarer_Pedlar/Wayfarer_Pedlar.tga",
        "Models/Wayfarer_Stalker/Wayfarer_Stalker.QZM",
        "Models/Wayfarer_Stalker/Wayfarer_Stalker.cfg",
        "Models/Wayfarer_Stalker/Wayfarer_Stalker.tga",
        "Terrains/arena/arena.QZT",
        "Terrains/arena/ground.tga",
        "Terrains/arena/map.tga",
        "Terrains/fomenu/fomenu.QZR",
        "Terrains/fomenu/fomenu.QZT",
        "Terrains/fomenu/ground.tga",
        "Terrains/scenario_lair/ground.tga",
        "Terrains/scenario_lair/map.tga",
        "Terrains/scenario_lair/scenario_lair.QZT",
        "Terrains/terep/terep.QZT",
        "Terrains/terep/ground.tga",
        "Terrains/terep/map.tga",
        "Videos/ENG/credits.wmv",
    };
}
} // namespace SampleMap
