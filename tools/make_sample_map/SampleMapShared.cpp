// The sample's entries in the registries that live in one file each (items,
// chest types, loot lists). The sample's entries form one marked block at the
// end of the file; what the file holds outside the block stays as it is, and a
// second run replaces the block with the same bytes.
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CChestPropertiesMap.h"
#include "platform/FileSystem.h"
#include "world/CRandomLootLists.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>

namespace SampleMap
{
namespace
{
// Spliced finds the old block by these exact texts. If either wording changes, a file written with
// the former markers no longer matches and gets a second block appended.
constexpr const char* kBlockStart = "# ---- the sample map's entries (written by make_sample_map) ----";
constexpr const char* kBlockEnd = "# ---- end of the sample map's entries ----";

// Returns the bytes unchanged, since binary mode leaves line ends alone. A file that cannot be
// opened yields an empty string, so a registry that does not exist yet is handled as one without
// content.
std::string ReadText(const C2String& path)
{
    std::ifstream in(platform::ResolvePath(ViewOf(path)), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the whole text to a sibling file first and then renames it over the target, so a write
// that fails halfway leaves the target's old content in place.
bool WriteTextReplacing(const C2String& path, const std::string& text)
{
    const std::string real = platform::ResolvePath(ViewOf(path));
    const std::string temporary = real + ".writing";
    {
        // The inner scope closes the stream before the rename; Windows can refuse to rename a file
        // that is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, real, ec);
    platform::ClearPathCache();
    return !ec;
}

// The file's text with the block (marker lines included) put in place of the
// old one, or appended after what the file holds.
std::string Spliced(const std::string& old, const std::string& block)
{
    // The end marker follows the block directly, so the block must bring its own final newline or
    // the marker would land on its last line.
    const std::string marked = std::string(kBlockStart) + "\n" + block + kBlockEnd + "\n";
    const size_t start = old.find(kBlockStart);
    if (start != std::string::npos)
    {
        // The search begins at the start marker, so an end marker standing earlier in the file is
        // not taken for this block's end.
        const size_t end = old.find(kBlockEnd, start);
        if (end != std::string::npos)
        {
            size_t after = end + std::char_traits<char>::length(kBlockEnd);
            // The new block ends in its own newline, so the old line break must go too, or each
            // run would add an empty line. With "\r\nX" after the marker, two characters are
            // skipped and the tail starts at X.
            while (after < old.size() && (old[after] == '\r' || old[after] == '\n'))
                ++after;
            return old.substr(0, start) + marked + old.substr(after);
        }
    }
    std::string head = old;
    // Keeps the start marker on a line of its own: a file ending in "Value=5" without a newline
    // would otherwise continue it as "Value=5# ----".
    if (!head.empty() && head.back() != '\n')
        head += "\n";
    return head + marked;
}

// Builds one section in memory from "key=value" lines, added in the order given. An empty list is
// allowed; WriteLootList uses that for a section that only holds a child.
C2CfgLoader::CSection Section(const char16_t* name, std::initializer_list<const char16_t*> lines)
{
    C2CfgLoader::CSection section;
    section.m_name = name;
    section.m_bKeepOrder = true;
    for (const char16_t* line : lines)
        section.AddLine(C2String(line));
    return section;
}

// Writes the block text through a scratch file beside the target, so that the
// engine's writers produce its bytes, then splices it in.
template <typename WriteBlock> bool SpliceBlock(const C2String& path, WriteBlock writeBlock, std::string& errors)
{
    // Comes before writeBlock because the scratch file lies in the target's own folder.
    CreateDirectoryPath(path, true);
    const C2String scratch = path + u".block";
    if (!writeBlock(scratch))
    {
        errors += "cannot write the block of " + NarrowText(path) + "\n";
        platform::DeleteFile(ViewOf(scratch));
        return false;
    }
    // The block is held in memory from here, so the scratch file can go before the target is
    // touched. The failure branch above deletes it as well.
    const std::string block = ReadText(scratch);
    platform::DeleteFile(ViewOf(scratch));
    if (!WriteTextReplacing(path, Spliced(ReadText(path), block)))
    {
        errors += "cannot write " + NarrowText(path) + "\n";
        return false;
    }
    return true;
}

// Each named section must be in the file once, as written.
bool SectionsReadBack(const C2String& path, const A2Array<C2CfgLoader::CSection>& mine, std::string& errors)
{
    A2Array<C2CfgLoader::CSection> read;
    C2CfgLoader::LoadSections(path, read, true);
    for (const C2CfgLoader::CSection& section : mine)
    {
        // Counts matches over the whole file, not just the block, and ignores case. A section of
        // the same name outside the block makes this 2 and fails the check.
        int32_t found = 0;
        bool same = false;
        for (const C2CfgLoader::CSection& candidate : read)
        {
            if (!candidate.m_name.EqualsNoCase(section.m_name))
                continue;
            ++found;
            // SectionLines takes an array, so each of the two sections is wrapped in an array of
            // one to compare their lines.
            A2Array<C2CfgLoader::CSection> one;
            one.Add(candidate);
            A2Array<C2CfgLoader::CSection> written;
            written.Add(section);
            const A2Array<C2String> a = SectionLines(one);
            const A2Array<C2String> b = SectionLines(written);
            // Unequal counts stop the loop before its first step, so b[i] is not read past its
            // end. A later match overwrites this result, which does no harm because two matches
            // fail on the count anyway.
            same = a.GetCount() == b.GetCount();
            for (int32_t i = 0; same && i < a.GetCount(); ++i)
                same = a[i] == b[i];
        }
        if (found != 1 || !same)
        {
            errors += NarrowText(path) + ": " + NarrowText(section.m_name) + " does not read back as written\n";
            return false;
        }
    }
    return true;
}

// The default outfit of a new hero, the vendor's potions and the chest's charm.
A2Array<C2CfgLoader::CSection> ItemSections()
{
    // All seven sections share the name Artifact, so SectionsReadBack, which wants each name once,
    // cannot check them; WriteItems looks them up by their Name value instead.
    A2Array<C2CfgLoader::CSection> items;
    items.Add(Section(u"Artifact", {u"Name=QualitedArmor", u"Type=Armor", u"SubType=Armor", u"Material=leather",
                                    u"Value=50", u"Defense=8", u"DefenseMax=14", u"MaxLevel=10"}));
    items.Add(Section(u"Artifact", {u"Name=LightCloak", u"Type=Armor", u"SubType=Cape", u"Material=cloth", u"Value=30",
                                    u"Defense=3", u"DefenseMax=6", u"MaxLevel=10"}));
    items.Add(Section(u"Artifact", {u"Name=LightLeatherGloves", u"Type=Armor", u"SubType=Gloves", u"Material=leather",
                                    u"Value=25", u"Defense=2", u"DefenseMax=5", u"MaxLevel=10"}));
    items.Add(Section(u"Artifact", {u"Name=LeatherBoots", u"Type=Armor", u"SubType=Boots", u"Material=leather",
                                    u"Value=25", u"Defense=2", u"DefenseMax=5", u"MaxLevel=10"}));
    // The potions every vendor keeps in endless supply, by the names its restock asks for.
    items.Add(Section(u"Artifact", {u"Name=HealingPotion", u"Type=Potion", u"SubType=HealthPotion", u"Material=potion",
                                    u"Value=20", u"Stackable=10"}));
    items.Add(Section(u"Artifact", {u"Name=ManaPotion", u"Type=Potion", u"SubType=ManaPotion", u"Material=potion",
                                    u"Value=20", u"Stackable=10"}));
    // WriteLootList refers to this item by the same name, so a rename has to be made in both
    // places.
    items.Add(
        Section(u"Artifact", {u"Name=wayfarer_charm", u"Type=Amulet", u"SubType=Amulet", u"Value=45", u"MaxLevel=10"}));
    return items;
}

bool WriteItems(const C2String& dataFolder, std::string& errors)
{
    const C2String path = dataFolder + u"Cfg\\Artifact\\artifacts.cfg";
    const A2Array<C2CfgLoader::CSection> sections = ItemSections();
    const auto block = [&sections](const C2String& scratch) {
        // Read by the item registry and written again by it: the block is the registry's own form.
        if (!C2CfgLoader::SaveSections(scratch, sections))
            return false;
        // The registry is opened on the scratch file, not on artifacts.cfg, so its Save writes out
        // just these items.
        CArtifactPropertiesMap items(scratch);
        // The count is compared before Save: if the registry keeps six of the seven sections, the
        // block fails and SpliceBlock returns without changing artifacts.cfg.
        return items.Load() && items.objects.GetCount() == sections.GetCount() && items.Save();
    };
    if (!SpliceBlock(path, block, errors))
        return false;
    // A second registry reads the finished file, so the items are looked up among everything else
    // it holds. This confirms their names, not their values.
    CArtifactPropertiesMap read(path);
    bool ok = read.Load();
    for (const C2CfgLoader::CSection& section : sections)
        ok = ok && read.FindByName(section.GetValue(u"Name")) != nullptr;
    if (!ok)
        errors += NarrowText(path) + ": the sample items do not read back\n";
    return ok;
}

bool WriteChestType(const C2String& dataFolder, std::string& errors)
{
    const C2String path = dataFolder + u"Cfg\\Chests\\ChestTypes.cfg";
    A2Array<C2CfgLoader::CSection> sections;
    sections.Add(Section(u"Wayfarer_Chest", {u"Model=wayfarer_chest", u"Sound=chest_wood"}));
    const auto block = [&sections](const C2String& scratch) { return C2CfgLoader::SaveSections(scratch, sections); };
    if (!SpliceBlock(path, block, errors) || !SectionsReadBack(path, sections, errors))
        return false;
    // SectionsReadBack has already compared the lines; this also has the chest registry itself
    // load the file and requires at least one entry.
    CChestPropertiesMap chests(path);
    chests.Load();
    return chests.GetCount() > 0;
}

bool WriteLootList(const C2String& dataFolder, std::string& errors)
{
    const C2String path = dataFolder + u"Cfg\\Artifact\\loottypes.cfg";
    // The list has no lines of its own; its content is the child section added next.
    C2CfgLoader::CSection list = Section(u"terep_chest", {});
    list.m_children.Add(Section(u"item", {u"Name=wayfarer_charm", u"Chance=100"}));
    A2Array<C2CfgLoader::CSection> sections;
    sections.Add(list);
    const auto block = [&sections](const C2String& scratch) { return C2CfgLoader::SaveSections(scratch, sections); };
    if (!SpliceBlock(path, block, errors) || !SectionsReadBack(path, sections, errors))
        return false;
    CRandomLootLists lists(path);
    lists.Load();
    // The lookup goes by the hash of the name, so this literal must stay the same as the section
    // name given above.
    if (lists.Find(HashName(u"terep_chest")) == nullptr)
    {
        errors += NarrowText(path) + ": the loot list terep_chest does not read back\n";
        return false;
    }
    return true;
}
} // namespace

// Each writer stands to the left of "&& ok", so it runs even after an earlier one failed, and one
// run gathers the errors of all three. Written as "ok && WriteChestType(...)", a failure in the
// items would skip the chests. Files already written stay written when a later one fails.
bool WriteSharedRegistries(const C2String& dataFolder, std::string& errors)
{
    bool ok = WriteItems(dataFolder, errors);
    ok = WriteChestType(dataFolder, errors) && ok;
    ok = WriteLootList(dataFolder, errors) && ok;
    return ok;
}
} // namespace SampleMap
