// The sample map's unit types, read from key/value lines by the unit reader
// and written by the unit registry's own writer: the hero and companion a new
// character is made of, the enemy, the pedlar, the ferryman and the model
// types they borrow.
#include "tools/make_sample_map/SampleMap.h"

#include "foundation/PathUtils.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamedata/units/UnitPropertiesFile.h"
#include "platform/FileSystem.h"

#include <initializer_list>

namespace SampleMap
{
namespace
{
struct SUnitType
{
    const char16_t* name;
    std::initializer_list<const char16_t*> lines;
};

const SUnitType kUnitTypes[] = {
    // The models the sample units borrow: five-bone figures, one of each
    // kind's colour and build; all of them sound as the wayfarer does.
    {u"Wayfarer_Base", {u"size.x=7", u"size.y=7", u"size.z=18"}},
    {u"Wayfarer_Companion", {u"size.x=7", u"size.y=7", u"size.z=18"}},
    {u"Wayfarer_Pedlar", {u"size.x=7", u"size.y=7", u"size.z=18"}},
    {u"Wayfarer_Ferryman", {u"size.x=7", u"size.y=7", u"size.z=18"}},
    {u"Wayfarer_Stalker", {u"size.x=7", u"size.y=7", u"size.z=18"}},
    // A walk over the small map's paths that takes seconds, not a minute: about
    // twice the soldiers' default pace, and below the pace the unit's
    // description calls "extrafast" (75).
    {u"kelmoth",
     {u"forcemodeltype=Wayfarer_Base", u"nameid=UNIT_KELMOTH", u"ishero=1", u"issoldier=1", u"iscompanion=0",
      u"herocaste=kelmoth", u"HP=200", u"attackrate=1", u"meleedmg=8", u"meleedmgmax=12", u"attack=60", u"defense=40",
      u"movementspeed=50", u"body=12", u"dexterity=10", u"willpower=10", u"luck=8", u"mana=100", u"rage=40",
      u"level=1"}},
    {u"viraveze",
     {u"forcemodeltype=Wayfarer_Companion", u"forcesoundtype=Wayfarer_Base", u"nameid=UNIT_VIRAVEZE", u"ishero=1",
      u"issoldier=1", u"iscompanion=1", u"herocaste=viraveze", u"HP=150", u"attackrate=1", u"meleedmg=5", u"meleedmgmax=9", u"attack=50", u"defense=30",
      u"body=9", u"dexterity=12", u"willpower=11", u"luck=8", u"mana=80", u"rage=20", u"level=1"}},
    {u"Reed_Stalker",
     {u"forcemodeltype=Wayfarer_Stalker", u"forcesoundtype=Wayfarer_Base", u"nameid=UNIT_REED_STALKER",
      u"issoldier=1", u"HP=40", u"attackrate=1", u"meleedmg=3", u"meleedmgmax=5", u"attack=30", u"defense=10", u"szarmazas=beast", u"level=1", u"xpvalue=20",
      u"effectcount=1", u"effect[0].filename=Wayfarer\\hearth_glow.QZE",
      u"effect[0].linktype=bodypart", u"effect[0].bonetolink=head", u"effect[0].scale=0.5"}},
    {u"Terep_Pedlar",
     {u"forcemodeltype=Wayfarer_Pedlar", u"forcesoundtype=Wayfarer_Base", u"nameid=UNIT_TEREP_PEDLAR"}},
    {u"Terep_Ferryman",
     {u"forcemodeltype=Wayfarer_Ferryman", u"forcesoundtype=Wayfarer_Base", u"nameid=UNIT_TEREP_FERRYMAN"}},
};

// The unit writer writes the origin "none" (0) as "nincs", which the reader,
// taking only the single origin bits as keywords, reads as its fallback 512:
// neither carries an origin bit, so the two count as the same here.
bool SameAsWritten(const CUnitSoldierHeroProperties& back, const CUnitSoldierHeroProperties& written)
{
    if (back.soldier == nullptr || written.soldier == nullptr || back.soldier->szarmazas == written.soldier->szarmazas)
        return back == written;
    constexpr int32_t kOriginBits = 511;
    if ((back.soldier->szarmazas & kOriginBits) != 0 || (written.soldier->szarmazas & kOriginBits) != 0)
        return false;
    CSoldierProperties soldier(*back.soldier);
    soldier.szarmazas = written.soldier->szarmazas;
    const CUnitSoldierHeroProperties same(back.unit, &soldier, back.hero, back.critter);
    return same == written;
}
} // namespace

bool WriteUnitTypes(const C2String& dataFolder, std::string& errors)
{
    const C2String folder = dataFolder + u"Cfg\\Soldier";
    CSoldierPropertiesMap written(folder);
    for (const SUnitType& type : kUnitTypes)
    {
        AUnitKeyMap keys;
        for (const char16_t* line : type.lines)
        {
            const C2String text(line);
            const int32_t eq = text.Find(u"=");
            keys.Set(text.Left(eq), text.Mid(eq + 1));
        }
        CUnitSoldierHeroProperties* set = written.ReadObject(keys, C2String(type.name));
        written.objects.Set(HashedObjectKey(*set), set);
    }
    CreateDirectoryPath(folder + u"\\", true);
    const CSoldierPropertiesMap none{C2String()};
    A2Array<C2String> failures;
    written.SaveChanged(none, failures);
    for (const C2String& name : failures)
        errors += "cannot write the unit type " + NarrowText(name) + "\n";
    if (failures.GetCount() > 0)
        return false;

    // Read back through the registry the game loads.
    CSoldierPropertiesMap read(folder);
    read.Load();
    bool ok = true;
    for (const auto& entry : written.objects)
    {
        const CUnitSoldierHeroProperties* back = read.Find(entry.first);
        if (back == nullptr || !SameAsWritten(*back, *entry.second))
        {
            errors += "the unit type " + NarrowText(entry.second->unit->name) + " does not read back as written\n";
            platform::DeleteFile(ViewOf(folder + u"\\" + entry.second->unit->name + u".cfg"));
            ok = false;
        }
    }
    return ok;
}
} // namespace SampleMap
