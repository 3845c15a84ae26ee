// The map description text file: flat key=value lines whose keys name
// families of entries by a count key and indexed prefixes. Keys are compared
// exactly, so their inconsistent spellings below are the files' own.
#include "gamedata/map/C2MapData.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/keywords/ConditionKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/state/GameDataArchive.h"
#include "platform/TextNumbers.h"

#include <cfloat>

namespace
{
// The file decides how many entries of each family are made, also for
// entries it gives no key. One file may make at most this many, all families
// and nesting levels together; a file asking for more is refused.
constexpr int64_t kMaxEntriesPerFile = 1 << 16;

// Builds a nested key or prefix: "player[0]." with the pattern "soldier[%d]." and index 2 gives
// "player[0].soldier[2].". The pattern must hold exactly one %d.
C2String Indexed(const C2String& prefix, const char16_t* pattern, int32_t index)
{
    return prefix + C2String::FromFormat(pattern, index);
}

// Walks the families of one key map and adds their entries to one map record. It keeps references
// to both, so they must outlive it. The entry budget is never reset and a second Read would add
// every family again, so a reader serves one file and one call.
class CMapCfgReader
{
public:
    CMapCfgReader(const ACfgMap& keys, C2MapData& map) : m_keys(keys), m_map(map) {}

    // False leaves the record partly filled, so the caller has to throw it away.
    bool Read();

private:
    // ---- value forms ----
    bool Text(const C2String& key, C2String& out) const { return m_keys.GetString(key, out); }
    C2String TextOr(const C2String& key, const char16_t* fallback) const
    {
        // The fallback goes in first and stays when the lookup writes nothing, so the lookup's
        // result need not be tested. Int, Unsigned, Float and Flag work the same way.
        C2String value(fallback);
        m_keys.GetString(key, value);
        return value;
    }
    int32_t Int(const C2String& key, int32_t fallback) const
    {
        int32_t value = fallback;
        m_keys.GetInt(key, value);
        return value;
    }
    uint32_t Unsigned(const C2String& key, uint32_t fallback) const
    {
        uint32_t value = fallback;
        m_keys.GetULong(key, value);
        return value;
    }
    float Float(const C2String& key, float fallback) const
    {
        float value = fallback;
        m_keys.GetFloat(key, value);
        return value;
    }
    bool Flag(const C2String& key, bool fallback) const
    {
        bool value = fallback;
        m_keys.GetBool(key, value);
        return value;
    }
    // Absent keys hash as the empty text, to 0.
    uint32_t NameHashOf(const C2String& key) const { return HashNameLower(UnitsOf(TextOr(key, u""))); }
    // Goes through HashName where NameHashOf uses HashNameLower. A hash can only be compared with
    // one from the same function, so the choice made for each field below is part of its meaning.
    uint32_t RawHashOf(const C2String& key) const { return HashName(UnitsOf(TextOr(key, u""))); }

    // A pair cut at the first ';', each side read by parse; false (targets
    // untouched) without one.
    template <class T, class Parse> static bool ParsePair(const C2String& value, T& x, T& y, Parse parse)
    {
        // For "12;34" the cut is 2: the left part is "12" and the right part starts at index 3
        // with "34".
        const int32_t cut = value.Find(u';');
        if (cut < 0)
            return false;
        // A string of its own, so that parse finds the end of the text where the ';' was.
        const C2String before = value.Left(cut);
        x = parse(UnitsOf(before));
        // The right side is not cut: for "1;2;3" parse is handed "2;3".
        y = parse(UnitsOf(value) + cut + 1);
        return true;
    }
    static bool ParseFloatPair(const C2String& value, D3DXVECTOR2& out)
    {
        return ParsePair(value, out.x, out.y,
                         [](const char16_t* text) { return platform::ParseFloat(text); });
    }
    // False for a missing key as well as for a value without ';'. Since out is then left alone,
    // many callers ignore the result and so keep the default their record was built with.
    bool FloatPair(const C2String& key, D3DXVECTOR2& out) const
    {
        C2String value;
        return Text(key, value) && ParseFloatPair(value, out);
    }
    bool IntPair(const C2String& key, SMapCell& out) const
    {
        C2String value;
        return Text(key, value) &&
               ParsePair(value, out.x, out.y, [](const char16_t* text) { return platform::ParseLong(text); });
    }
    // A missing key gives an empty list. Callers assign the result, so leaving the key out empties
    // the field instead of keeping its old content.
    A2Array<C2String> Parts(const C2String& key, char16_t separator) const
    {
        A2Array<C2String> parts;
        C2String value;
        if (Text(key, value))
            value.Split(parts, separator, false);
        return parts;
    }
    // One hash for each part, in the file's order and with duplicates kept. nameHash true takes
    // the lower-cased hash, false the raw one.
    A2Array<uint32_t> HashList(const C2String& key, char16_t separator, bool nameHash) const
    {
        A2Array<uint32_t> hashes;
        for (const C2String& part : Parts(key, separator))
            hashes.Add(nameHash ? HashNameLower(UnitsOf(part)) : HashName(UnitsOf(part)));
        return hashes;
    }

    // A family's count; each entry made counts against the file's budget.
    int32_t Count(const C2String& key)
    {
        const int32_t count = Int(key, 0);
        // A missing, zero or negative count means an empty family and costs nothing.
        if (count <= 0)
            return 0;
        // Compared with what is left, in 64 bits, so the sum cannot overflow. With 65000 entries
        // used, 536 are left: a count of 600 raises the flag and reads as 0, while 536 still fits.
        if (count > kMaxEntriesPerFile - m_entries)
        {
            m_tooLarge = true;
            return 0;
        }
        // Charged before the entries are read, so entries the readers later drop as incomplete are
        // paid for too.
        m_entries += count;
        return count;
    }

    void ReadMapWide();
    void ReadPlayers();
    void ReadSoldier(const C2String& prefix, C2SoldierData& soldier);
    void ReadNpcs();
    void ReadCritters();
    void ReadObjects();
    void ReadTriggers();
    void ReadEntrances();
    void ReadDoors();
    void ReadDummies();
    void ReadShrines();
    void ReadAltars();
    void ReadInteractableObjects();
    void ReadAreaEffects();
    void ReadWaypoints();
    void ReadPois();
    void ReadPathfinding();
    void ReadTrapNet();
    void ReadSiege();
    void ReadInteractions(const C2String& prefix, A2Array<C2InteractionData>& out);
    bool PathsAreSafe() const;

    const ACfgMap& m_keys;
    C2MapData& m_map;
    // Sum of all accepted counts, nested ones included: 2 players with 3 soldiers each come to 2 +
    // 3 + 3 = 8.
    int64_t m_entries = 0;
    // Stays set once raised; the readers carry on with empty families and Read refuses the file at
    // the end.
    bool m_tooLarge = false;
};

bool CMapCfgReader::Read()
{
    ReadMapWide();
    ReadPlayers();
    ReadNpcs();
    ReadCritters();
    ReadObjects();
    ReadTriggers();
    ReadEntrances();
    ReadDoors();
    ReadDummies();
    ReadShrines();
    ReadAltars();
    ReadInteractableObjects();
    ReadAreaEffects();
    ReadWaypoints();
    ReadPois();
    ReadPathfinding();
    ReadTrapNet();
    ReadSiege();
    // The path test has to come last, because it looks at the lists the readers have filled.
    return !m_tooLarge && PathsAreSafe();
}

// Missing keys are treated in two ways: terrainpath, weathertype, the numbers and the town portal
// flag keep what the record held, while the minimap name, the special parameter and the lists fall
// back to a default or to empty.
void CMapCfgReader::ReadMapWide()
{
    Text(u"terrainpath", m_map.terrainpath);
    m_map.minimapname = u"map.tga";
    Text(u"minimapname", m_map.minimapname);
    m_map.specialparameter.Clear();
    Text(u"specialparameter", m_map.specialparameter);
    Text(u"weathertype", m_map.weathertype);
    // The current value is passed as the fallback, which is how a missing key leaves it unchanged;
    // the same holds for the three Int calls below.
    m_map.townportaldisabled = Flag(u"townportaldisabled", m_map.townportaldisabled);
    m_map.randomencounters = HashList(u"randomencounters", u';', true);
    m_map.randomencountercountmin = Int(u"randomencountercountmin", m_map.randomencountercountmin);
    m_map.randomencountercountmax = Int(u"randomencountercountmax", m_map.randomencountercountmax);
    m_map.scripts = Parts(u"scripts", u';');
    m_map.music = Parts(u"music", u';');
    m_map.localplayer = Int(u"localplayer", m_map.localplayer);
}

void CMapCfgReader::ReadPlayers()
{
    const int32_t players = Count(u"playercount");
    // The count alone decides which keys are looked up: with playercount=2 a "player[5]." entry is
    // never seen.
    for (int32_t i = 0; i < players; ++i)
    {
        const C2String p = C2String::FromFormat(u"player[%d].", i);
        C2PlayerData player;
        Text(p + u"name", player.name);

        const int32_t gangs = Count(p + u"aigangcount");
        for (int32_t g = 0; g < gangs; ++g)
        {
            C2AIGangData gang;
            Text(Indexed(p, u"aigang[%d].", g) + u"name", gang.name);
            // Added even without a name, so a gang keeps the index it has in the file.
            player.aigang.Add(gang);
        }

        const int32_t soldiers = Count(p + u"soldiercount");
        for (int32_t s = 0; s < soldiers; ++s)
        {
            C2SoldierData soldier;
            ReadSoldier(Indexed(p, u"soldier[%d].", s), soldier);
            player.soldier.Add(std::move(soldier));
        }
        // Soldiers without a gang (-1) first; the sort need not keep the file's order.
        player.soldier.Sort();

        const int32_t enemies = Count(p + u"enemycount");
        // A missing entry becomes -1 and keeps its place in the list; allies are read the same
        // way.
        for (int32_t e = 0; e < enemies; ++e)
            player.enemy.Add(Int(Indexed(p, u"enemy[%d]", e), -1));
        const int32_t allies = Count(p + u"allycount");
        for (int32_t a = 0; a < allies; ++a)
            player.ally.Add(Int(Indexed(p, u"ally[%d]", a), -1));

        // Must come last, since the move takes the nested lists along.
        m_map.player.Add(std::move(player));
    }
}

// The argument s is the full prefix with its closing dot, such as "player[0].soldier[2].".
// Soldiers give position and direction as separate .x and .y keys, unlike the "x;y" pairs of the
// other families, and a missing half falls back on its own.
void CMapCfgReader::ReadSoldier(const C2String& s, C2SoldierData& soldier)
{
    Text(s + u"name", soldier.name);
    soldier.type = NameHashOf(s + u"type");
    soldier.position.x = Float(s + u"position.x", 0.0f);
    soldier.position.y = Float(s + u"position.y", 0.0f);
    soldier.orient.x = Float(s + u"orient.x", -1.0f);
    soldier.orient.y = Float(s + u"orient.y", 0.0f);
    // Read as a number, so each nonzero value counts as true.
    soldier.appear = Int(s + u"appear", 0) != 0;
    // The animation name is looked up only for a soldier that appears; otherwise a name in the
    // file is ignored.
    if (soldier.appear)
        Text(s + u"appearanimname", soldier.appearanimname);
    // Skills are split at ',' and hashed in lower case; both loot lists below are split at ';' and
    // hashed raw.
    soldier.skills = HashList(s + u"skills", u',', true);
    soldier.aigangindex = Int(s + u"aigangindex", -1);
    soldier.loot = HashList(s + u"loot", u';', false);
    soldier.fixgold = Int(s + u"fixgold", 0);
    soldier.artifactloot = HashList(s + u"artifactloot", u';', false);
    // One key in the file stands for two flags, and false adds neither.
    if (Flag(s + u"uncontrollable", false))
    {
        soldier.flags.Add(SOLDIERFLAG_UNCONTROLLABLE);
        soldier.flags.Add(SOLDIERFLAG_UNTARGETTABLE);
    }
    ReadInteractions(s, soldier.interaction);
}

void CMapCfgReader::ReadNpcs()
{
    const int32_t count = Count(u"npccount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String n = C2String::FromFormat(u"npc[%d].", i);
        C2NPCData npc;
        npc.type = NameHashOf(n + u"type");
        npc.issoldier = Flag(n + u"issoldier", false);
        // The results are ignored here: an absent or malformed pair leaves the default of
        // C2NPCData.
        FloatPair(n + u"position", npc.position);
        FloatPair(n + u"orient", npc.orient);
        ReadInteractions(n, npc.interaction);
        m_map.npc.Add(std::move(npc));
    }
}

void CMapCfgReader::ReadCritters()
{
    const int32_t count = Count(u"crittercount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String c = C2String::FromFormat(u"critter[%d].", i);
        C2CritterData critter;
        critter.type = NameHashOf(c + u"type");
        FloatPair(c + u"position", critter.position);
        FloatPair(c + u"orient", critter.orient);
        // Positions and directions are filled independently: a waypoint may add to one list only.
        const int32_t waypoints = Count(c + u"waypointcount");
        for (int32_t w = 0; w < waypoints; ++w)
        {
            const C2String wp = Indexed(c, u"waypoint[%d].", w);
            // Shared by both reads; that is harmless because the point is added only after a
            // successful parse, which sets both halves.
            D3DXVECTOR2 point;
            if (FloatPair(wp + u"position", point))
                critter.waypointposition.Add(point);
            if (FloatPair(wp + u"orient", point))
                critter.waypointorient.Add(point);
        }
        const int32_t anims = Count(c + u"idleanimcount");
        // A missing name is added as empty text, so later animations keep their index.
        for (int32_t a = 0; a < anims; ++a)
            critter.idleanim.Add(TextOr(Indexed(c, u"idleanim[%d]", a), u""));
        ReadInteractions(c, critter.interaction);
        m_map.critter.Add(std::move(critter));
    }
}

// The file groups objects by model, the record holds one flat list. Two types with 2 and 3
// instances give 5 objects, those of the first type first, and use 2 + 2 + 3 = 7 entries of the
// budget.
void CMapCfgReader::ReadObjects()
{
    const int32_t types = Count(u"objecttypecount");
    for (int32_t t = 0; t < types; ++t)
    {
        const C2String prefix = C2String::FromFormat(u"objecttype[%d].", t);
        // Read once for each type and copied into its instances. A missing model gives empty text,
        // which the path test accepts.
        const C2String model = TextOr(prefix + u"model", u"");
        const int32_t instances = Count(prefix + u"instancecount");
        for (int32_t i = 0; i < instances; ++i)
        {
            const C2String in = Indexed(prefix, u"instance[%d].", i);
            C2ObjectData object;
            object.model = model;
            FloatPair(in + u"position", object.position);
            FloatPair(in + u"orient", object.orient);
            object.specificartifact = HashList(in + u"specificartifact", u';', false);
            object.loot = HashList(in + u"loot", u';', false);
            object.level = Int(in + u"level", -1);
            object.gold = Int(in + u"gold", 0);
            m_map.object.Add(std::move(object));
        }
    }
}

void CMapCfgReader::ReadTriggers()
{
    const int32_t count = Count(u"triggercount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String r = C2String::FromFormat(u"trigger[%d].", i);
        C2TriggerData trigger;
        Text(r + u"name", trigger.name);
        trigger.active = Flag(r + u"active", true);
        Text(r + u"onenterscriptid", trigger.onenterscriptid);
        Text(r + u"onenterscriptparam", trigger.onenterscriptparam);
        Text(r + u"onleavescriptid", trigger.onleavescriptid);
        Text(r + u"onleavescriptparam", trigger.onleavescriptparam);
        // x1;y1;x2;y2;...: the parts in pairs, an odd last part ignored.
        const A2Array<C2String> parts = Parts(r + u"points", u';');
        // p + 1 is tested so that the second half of a pair exists: seven parts give three points.
        for (int32_t p = 0; p + 1 < parts.GetCount(); p += 2)
        {
            trigger.points.Add(D3DXVECTOR2(platform::ParseFloat(UnitsOf(parts[p])),
                                           platform::ParseFloat(UnitsOf(parts[p + 1]))));
        }
        // Fewer than three points enclose no area, so the trigger is dropped. Indexes in the
        // record can therefore be lower than those in the file.
        if (trigger.points.GetCount() >= 3)
            m_map.trigger.Add(std::move(trigger));
    }
}

void CMapCfgReader::ReadEntrances()
{
    const int32_t count = Count(u"entrancecount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String e = C2String::FromFormat(u"entrance[%d].", i);
        C2EntranceData entrance;
        Text(e + u"instanceid", entrance.instanceid);
        Text(e + u"target", entrance.target);
        // The lower-cased hash, and 0 when the key is missing.
        entrance.requireditem = NameHashOf(e + u"requireditem");
        entrance.destroyitem = Flag(e + u"destroyitem", false);
        entrance.enabled = Flag(e + u"enabled", true);
        entrance.pointofnoreturn = Flag(e + u"pointofnoreturn", false);
        FloatPair(e + u"interactposition", entrance.interactposition);
        Text(e + u"opensound", entrance.opensound);
        m_map.entrance.Add(std::move(entrance));
    }
}

void CMapCfgReader::ReadDoors()
{
    const int32_t count = Count(u"doorcount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String d = C2String::FromFormat(u"door[%d].", i);
        C2DoorData door;
        Text(d + u"instanceid", door.instanceid);
        // Doors use the raw hash here, entrances the lower-cased one, so the two fields cannot be
        // compared with each other.
        door.requireditem = RawHashOf(d + u"requireditem");
        door.destroyitem = Flag(d + u"destroyitem", false);
        m_map.door.Add(std::move(door));
    }
}

void CMapCfgReader::ReadDummies()
{
    const int32_t count = Count(u"dummycount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String m = C2String::FromFormat(u"dummy[%d].", i);
        C2DummyData dummy;
        Text(m + u"name", dummy.name);
        Text(m + u"param", dummy.param);
        FloatPair(m + u"position", dummy.position);
        FloatPair(m + u"orient", dummy.orient);
        // A dummy with this parameter, in whatever case, is entered twice: as a checkpoint at its
        // position and as an ordinary dummy. The position is copied before the dummy is moved away
        // below.
        if (dummy.param.EqualsNoCase(u"checkpoint"))
        {
            C2CheckpointData checkpoint;
            checkpoint.position = dummy.position;
            m_map.checkpoint.Add(checkpoint);
        }
        m_map.dummy.Add(std::move(dummy));
    }
}

void CMapCfgReader::ReadShrines()
{
    const int32_t count = Count(u"shrinecount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String h = C2String::FromFormat(u"shrine[%d].", i);
        C2ShrineData shrine;
        Text(h + u"instanceid", shrine.instanceid);
        shrine.type = NameHashOf(h + u"type");
        C2String effect;
        // The word is parsed only when the key exists. Without it the shrine keeps the default it
        // was built with and not the fallback of the keyword table.
        if (Text(h + u"effecttype", effect))
            shrine.effecttype = StringToEShrineEffectTypes(effect);
        m_map.shrine.Add(std::move(shrine));
    }
}

void CMapCfgReader::ReadAltars()
{
    const int32_t count = Count(u"altarcount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String a = C2String::FromFormat(u"altar[%d].", i);
        C2AltarData altar;
        altar.type = NameHashOf(a + u"type");
        FloatPair(a + u"position", altar.position);
        FloatPair(a + u"orient", altar.orient);
        m_map.altar.Add(altar);
    }
}

void CMapCfgReader::ReadInteractableObjects()
{
    // This family's count key is the bare plural, without "count" in it.
    const int32_t count = Count(u"interactableobjects");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String o = C2String::FromFormat(u"interactableobject[%d].", i);
        C2InteractableObjectData object;
        Text(o + u"model", object.model);
        Text(o + u"instanceid", object.instanceid);
        FloatPair(o + u"position", object.position);
        // A point is kept only when it has ';' and is not FLT_MAX in both halves.
        auto addPoint = [&](const C2String& value) {
            D3DXVECTOR2 point;
            if (ParseFloatPair(value, point) && !(point.x == FLT_MAX && point.y == FLT_MAX))
                object.interactposition.Add(point);
        };
        const C2String single = TextOr(o + u"interactposition", u"");
        // A non-empty single value wins over the numbered list, which is then neither read nor
        // charged to the budget. This holds even when addPoint refuses the single value, leaving
        // the object without a point.
        if (single.GetLength() > 0)
        {
            addPoint(single);
        }
        else
        {
            const int32_t points = Count(o + u"interactpositionCount");
            for (int32_t p = 0; p < points; ++p)
            {
                C2String value;
                // A numbered point that is missing or refused leaves no gap, so the list may be
                // shorter than its count.
                if (Text(Indexed(o, u"interactposition[%d]", p), value))
                    addPoint(value);
            }
        }
        FloatPair(o + u"orient", object.orient);
        object.BBScale = Float(o + u"BBScale", 1.0f);
        object.Obstacle_eVagy = Flag(o + u"Obstacle_eVagy", true);
        ReadInteractions(o, object.interaction);
        m_map.interactableobject.Add(std::move(object));
    }
}

void CMapCfgReader::ReadAreaEffects()
{
    const int32_t count = Count(u"areaeffectcount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String f = C2String::FromFormat(u"areaeffect[%d].", i);
        C2AreaEffectData effect;
        FloatPair(f + u"position", effect.position);
        Text(f + u"name", effect.name);
        // 50 applies when the key is missing; a value in the file is taken as it stands, zero and
        // negative numbers included.
        effect.radius = Int(f + u"radius", 50);
        effect.skill = NameHashOf(f + u"skill");
        effect.active = Flag(f + u"active", true);
        m_map.areaeffect.Add(std::move(effect));
    }
}

void CMapCfgReader::ReadWaypoints()
{
    const int32_t count = Count(u"waypointcount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String w = C2String::FromFormat(u"waypoint[%d].", i);
        C2WaypointData waypoint;
        Text(w + u"instanceid", waypoint.instanceid);
        waypoint.enabled = Flag(w + u"enabled", true);
        // Added even when its instance id is missing, since nothing in this family is required.
        m_map.waypoint.Add(std::move(waypoint));
    }
}

void CMapCfgReader::ReadPois()
{
    const int32_t count = Count(u"POIcount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String p = C2String::FromFormat(u"POI[%d].", i);
        C2PoiMapData poi;
        Text(p + u"label", poi.label);
        Text(p + u"picture", poi.picture);
        FloatPair(p + u"position", poi.position);
        m_map.POI.Add(std::move(poi));
    }
}

void CMapCfgReader::ReadPathfinding()
{
    const int32_t boxes = Count(u"PathfindingAABBCount");
    for (int32_t i = 0; i < boxes; ++i)
    {
        const C2String b = C2String::FromFormat(u"AABB[%d].", i);
        SPathfindingBox box;
        // Both corners must parse. A box with only one of them is left out, and the following
        // boxes move up.
        if (IntPair(b + u"TopLeft", box.TopLeft) && IntPair(b + u"BottomRight", box.BottomRight))
            m_map.AABB.Add(box);
    }
    const int32_t points = Count(u"PathfindingPointCount");
    for (int32_t i = 0; i < points; ++i)
    {
        SMapCell point;
        // The pair is the value of the indexed key itself, so this key has no closing dot and no
        // field name.
        if (IntPair(C2String::FromFormat(u"PathfindingPoint[%d]", i), point))
            m_map.PathfindingPoint.Add(point);
    }
}

void CMapCfgReader::ReadTrapNet()
{
    m_map.trapnetSegmentWidth = 0.0f;
    m_map.trapnetSegmentWidth = Float(u"trapnetSegmentWidth", 0.0f);
    D3DXVECTOR2 topLeft;
    D3DXVECTOR2 bottomRight;
    // Both corners are needed. Without them the reader stops after the segment width, and trap
    // slots, models to hide and built traps are not looked at.
    if (!ParseFloatPair(TextOr(u"trapnetTopLeft", u""), topLeft) ||
        !ParseFloatPair(TextOr(u"trapnetBottomRight", u""), bottomRight))
    {
        return;
    }
    // Takes the smaller value on each axis, so the file may name any two opposite corners: (10;2)
    // and (4;8) give (4;2). The bottom right corner itself is not stored.
    m_map.trapnetTopLeft = D3DXVECTOR2(topLeft.x < bottomRight.x ? topLeft.x : bottomRight.x,
                                       topLeft.y < bottomRight.y ? topLeft.y : bottomRight.y);

    const int32_t traps = Count(u"trappositionCount");
    for (int32_t i = 0; i < traps; ++i)
    {
        const C2String x = C2String::FromFormat(u"Trap[%d].", i);
        // A missing "Type" is taken as 0 (the files always give it).
        A2Array<C2TrapSlotData>& slots = m_map.trapslots[Unsigned(x + u"Type", 0)];
        const int32_t slotCount = Count(x + u"slotcount");
        // The slots go into the list of their Type, so two Trap entries with the same Type end up
        // in one list, in file order.
        for (int32_t s = 0; s < slotCount; ++s)
        {
            const C2String l = Indexed(x, u"Slot[%d].", s);
            C2TrapSlotData slot;
            if (!IntPair(l + u"position", slot.position))
                continue;
            // Only the low 8 bits are kept, so 257 becomes 1 and -1 becomes 255.
            slot.directions = static_cast<uint8_t>(Int(l + u"directions", 0) & 0xFF);
            slots.Add(slot);
        }
    }

    const int32_t hideTypes = Count(u"trapmodeltohidetypecount");
    for (int32_t i = 0; i < hideTypes; ++i)
    {
        const C2String y = C2String::FromFormat(u"ModelToHideType[%d].", i);
        const ETrapPositionType type = StringToETrapPositionType(TextOr(y + u"type", u""));
        // An unknown word comes back as the table's fallback without an error, so the result is
        // held against the three accepted types. For a skipped entry the names are neither read
        // nor counted.
        if (type != TRAP_POSITION_FLOOR && type != TRAP_POSITION_COLUMN && type != TRAP_POSITION_BETWEENCOLUMNS)
            continue;
        A2Array<uint32_t>& models = m_map.ModelToHideType[type];
        // The last entry for a type wins: an earlier list is emptied, whereas trap slots of the
        // same Type add up.
        models.Clear();
        const int32_t names = Count(y + u"count");
        for (int32_t n = 0; n < names; ++n)
            models.Add(RawHashOf(Indexed(y, u"ModelName[%d]", n)));
    }

    const int32_t built = Count(u"BuiltTrapCount");
    for (int32_t i = 0; i < built; ++i)
    {
        const C2String z = C2String::FromFormat(u"BuiltTrap[%d].", i);
        C2BuiltTrapData trap;
        trap.type = NameHashOf(z + u"type");
        SMapCell slot;
        // Without a readable pair the trap is still added, with the slot it was built with.
        if (IntPair(z + u"slot", slot))
            trap.slot = slot;
        // Cut to its low 8 bits, like the slot directions above.
        trap.dir = static_cast<uint8_t>(Int(z + u"dir", 0) & 0xFF);
        m_map.BuiltTrap.Add(trap);
    }
}

void CMapCfgReader::ReadSiege()
{
    const int32_t ways = Count(u"SiegeWayCount");
    for (int32_t i = 0; i < ways; ++i)
    {
        const C2String v = C2String::FromFormat(u"SiegeWay[%d].", i);
        A2Array<D3DXVECTOR2> way;
        const int32_t points = Count(v + u"PointCount");
        for (int32_t p = 0; p < points; ++p)
        {
            D3DXVECTOR2 point;
            // An unreadable point is left out and the way closes up around it.
            if (FloatPair(Indexed(v, u"Point[%d].", p) + u"position", point))
                way.Add(point);
        }
        // Added even when it has no point, so each way keeps its index in the file.
        m_map.SiegeWay.Add(std::move(way));
    }

    const int32_t waves = Count(u"SiegeWaveCount");
    for (int32_t i = 0; i < waves; ++i)
    {
        const C2String q = C2String::FromFormat(u"SiegeWave[%d].", i);
        A2Array<CWaveGroupData> wave;
        // Three levels draw on one budget: 2 waves of 3 groups with 2 soldier types each cost 2 +
        // 6 + 12 = 20 entries.
        const int32_t groups = Count(q + u"GroupCount");
        for (int32_t g = 0; g < groups; ++g)
        {
            const C2String gp = Indexed(q, u"Group[%d].", g);
            CWaveGroupData group;
            const int32_t types = Count(gp + u"SoldierTypeCount");
            for (int32_t t = 0; t < types; ++t)
            {
                const C2String sp = Indexed(gp, u"Soldier[%d].", t);
                // Called for each counted type, even when its keys are missing; it then gets empty
                // text and 0.
                group.AddSoldierType(TextOr(sp + u"soldiertype", u""), Int(sp + u"count", 0));
            }
            group.WayIndex = Int(gp + u"WayIndex", -1);
            group.TimeBetweenSpawnSec = Float(gp + u"TimeBetweenSpawnSec", 0.0f);
            group.SpawnTimeAfterWaveMSec = Unsigned(gp + u"SpawnTimeAfterWaveMSec", 0);
            wave.Add(std::move(group));
        }
        // A wave without groups is kept too, so the number and order of waves follow the file.
        m_map.SiegeWave.Add(std::move(wave));
    }
}

// Shared by soldiers, NPCs, critters and interactable objects. The prefix is the owner's, closing
// dot included, and valid entries are added to out in file order. A missing type, or a word that
// parses to INTERACTION_NONE, drops the entry, so out may be shorter than the count.
void CMapCfgReader::ReadInteractions(const C2String& prefix, A2Array<C2InteractionData>& out)
{
    const int32_t count = Count(prefix + u"interactioncount");
    for (int32_t i = 0; i < count; ++i)
    {
        const C2String j = Indexed(prefix, u"interaction[%d].", i);
        C2String typeWord;
        if (!Text(j + u"type", typeWord))
            continue;
        const EINTERACTION_TYPE type = StringToEINTERACTION_TYPE(typeWord);
        if (type == INTERACTION_NONE)
            continue;
        C2InteractionData interaction;
        interaction.type = type;
        Text(j + u"param", interaction.param);
        Text(j + u"storydata", interaction.storydata);
        interaction.active = Flag(j + u"active", true);
        out.Add(std::move(interaction));
    }
}

// Names that become file paths stay inside the game's folders.
bool CMapCfgReader::PathsAreSafe() const
{
    // An empty name means none.
    const auto IsSafeGamePath = [](const C2String& name) { return name.GetLength() == 0 || ::IsSafeGamePath(name); };
    // The first refused name refuses the whole file. A new field that is used as a file path has
    // to be added to this function.
    if (!IsSafeGamePath(m_map.terrainpath) || !IsSafeGamePath(m_map.minimapname))
        return false;
    for (const C2String& track : m_map.music)
        if (!IsSafeGamePath(track))
            return false;
    // Objects of one type share a model, so the same name is tested once for each instance.
    for (const C2ObjectData& object : m_map.object)
        if (!IsSafeGamePath(object.model))
            return false;
    for (const C2InteractableObjectData& object : m_map.interactableobject)
        if (!IsSafeGamePath(object.model))
            return false;
    for (const C2EntranceData& entrance : m_map.entrance)
        if (!IsSafeGamePath(entrance.opensound))
            return false;
    for (const C2PoiMapData& poi : m_map.POI)
        if (!IsSafeGamePath(poi.picture))
            return false;
    return true;
}
} // namespace

bool C2MapData::LoadFromCfg(const C2String& path)
{
    ACfgMap keys;
    // Fails before this record is touched.
    if (!LoadKeyValueFile(path, keys))
        return false;
    // The path goes along only to give the map its name; the file is not opened again.
    return LoadFromCfgMap(path, keys);
}

bool C2MapData::LoadFromCfgMap(const C2String& path, const ACfgMap& keys)
{
    if (keys.IsEmpty())
        return false;
    // Read into a copy, so that a refused file leaves this record untouched.
    C2MapData loaded(*this);
    // The map's name is the file name without folders or ending: "Cfg\Map\crypt.cfg" becomes
    // "crypt.cfg" and then "crypt".
    C2String fileName = path;
    const int32_t slash = fileName.ReverseFind(u'\\');
    if (slash >= 0)
        fileName = fileName.Mid(slash + 1);
    // Finds the first dot, not the last: "crypt.old.cfg" also gives "crypt".
    const int32_t dot = fileName.Find(u'.');
    if (dot >= 0)
        fileName.Truncate(dot);
    loaded.name = fileName;
    // The copy starts with all this record held, so most families are added behind the entries
    // already there, and a map-wide key the file leaves out can keep its earlier value.
    CMapCfgReader reader(keys, loaded);
    // A refusal drops the partly filled copy together with its new name.
    if (!reader.Read())
        return false;
    *this = std::move(loaded);
    return true;
}
