/*
 * Turns the key=value text of a unit type into property records and back again. Reading fills the
 * unit record first, because its flags decide which critter, soldier and hero parts are created;
 * then come fallbacks, inherited animations, hashes and effects. Writing walks the same parts and
 * appends lines to a list. Both directions lean on one rule: a missing key leaves the value the
 * record already had, so the writer can leave out many values that reading would restore by
 * itself. A raw read skips the fallbacks from game constants and the inheriting of animations.
 */
#include "gamedata/units/UnitPropertiesFile.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "platform/TextNumbers.h"

#include <algorithm>

namespace
{

// Turning speed is kept in radians but written in multiples of pi: 0.5 in the file becomes about
// 1.571 on reading, and the second constant turns it back into 0.5 on writing.
constexpr float kPi = 3.1415927f;
constexpr float kOneOverPi = 0.31830987f;

// Converts the key's value into out; false, and out untouched, without the key.
template <class T, class Convert> bool ReadValue(const AUnitKeyMap& map, const C2String& key, T& out, Convert convert)
{
    // Leaving the target alone is what makes the records' initial values the defaults of the file
    // format.
    if (!map.Contains(key))
        return false;
    out = convert(map.Get(key));
    return true;
}

// A key that is present with an empty value still counts as found and empties the target.
bool ReadText(const AUnitKeyMap& map, const C2String& key, C2String& out)
{
    return ReadValue(map, key, out, [](const C2String& value) { return value; });
}

bool ReadInt(const AUnitKeyMap& map, const C2String& key, int32_t& out)
{
    return ReadValue(map, key, out, [](const C2String& value) { return platform::ParseLong(UnitsOf(value)); });
}

// A value beyond the float range becomes an infinity instead of an undefined conversion.
bool ReadFloat(const AUnitKeyMap& map, const C2String& key, float& out)
{
    return ReadValue(map, key, out, [](const C2String& value) { return platform::ParseFloat(UnitsOf(value)); });
}

// A flag is an int: any value other than 0 is true.
bool ReadFlag(const AUnitKeyMap& map, const C2String& key, bool& out)
{
    return ReadValue(map, key, out, [](const C2String& value) { return platform::ParseLong(UnitsOf(value)) != 0; });
}

// The parser's result is stored as it comes, so what an unknown word turns into is decided by the
// parser passed in.
template <class E> bool ReadKeyword(const AUnitKeyMap& map, const C2String& key, E& out, E (*parse)(const C2String&))
{
    return ReadValue(map, key, out, parse);
}

// Split at ";", empty items dropped, blanks kept; the target is emptied first.
bool ReadList(const AUnitKeyMap& map, const C2String& key, A2Array<C2String>& out)
{
    if (!map.Contains(key))
        return false;
    // Emptying happens after the key test, so a list that is not mentioned in the file keeps its
    // content.
    out.Clear();
    map.Get(key).Split(out, u';', false);
    return true;
}

// The components are read independently, and a missing one keeps its value: with "size.x=20"
// alone, a size of (0, 0, 0) becomes (20, 0, 0).
void ReadVector(const AUnitKeyMap& map, const C2String& key, D3DXVECTOR3& out)
{
    ReadFloat(map, key + u".x", out.x);
    ReadFloat(map, key + u".y", out.y);
    ReadFloat(map, key + u".z", out.z);
}

// Rebuilds the whole hash list so that hash i belongs to name i. Call it again whenever the names
// have changed, or the two lists drift apart.
void HashNames(const A2Array<C2String>& names, A2Array<uint32_t>& hashes)
{
    hashes.Clear();
    for (const C2String& name : names)
        hashes.Add(HashNameLower(name.GetBuffer()));
}

// Has to run before the parts are made, because it reads the issoldier, iscritter and ishero
// flags. Animations, blood type and effects are left to ReadUnitProperties.
void ReadUnitKeys(const AUnitKeyMap& map, CUnitProperties& unit)
{
    ReadText(map, u"forcemodeltype", unit.forcemodeltype);
    ReadText(map, u"forcesoundtype", unit.forcesoundtype);
    ReadText(map, u"nameid", unit.nameid);
    ReadText(map, u"descid", unit.descid);
    ReadFlag(map, u"canmove", unit.canmove);
    ReadFlag(map, u"issoldier", unit.issoldier);
    ReadFlag(map, u"iscritter", unit.iscritter);
    ReadFlag(map, u"ishero", unit.ishero);
    ReadFlag(map, u"iscompanion", unit.iscompanion);
    ReadFlag(map, u"isfake", unit.isfake);
    ReadInt(map, u"GlobalMaterial", unit.GlobalMaterial);
    ReadFlag(map, u"AnimBlend", unit.AnimBlend);
    ReadFlag(map, u"InFrameAnimBlend", unit.InFrameAnimBlend);
    float uniform = 0.0f;
    // A single "scale" wins over the per-axis keys: "scale=1.5" gives (1.5, 1.5, 1.5). The
    // per-axis form is recognised by "scale.x", so "scale.y" without it has no effect.
    if (ReadFloat(map, u"scale", uniform))
        unit.scale = D3DXVECTOR3(uniform, uniform, uniform);
    else if (map.Contains(u"scale.x"))
        ReadVector(map, u"scale", unit.scale);
    ReadFloat(map, u"bboxscale", unit.bboxscale);
    ReadVector(map, u"size", unit.size);
    ReadFlag(map, u"hasbillboard", unit.hasbillboard);
    ReadFloat(map, u"mass", unit.mass);
    // Still in multiples of pi at this point; ReadUnitProperties converts it after the fallback
    // has been applied.
    ReadFloat(map, u"maxrotatepipersec", unit.maxrotatepipersec);
    ReadFlag(map, u"aligntoterrain", unit.aligntoterrain);
    ReadText(map, u"SkeletonType", unit.SkeletonType);
    int32_t obstacle = 0;
    // Read through a wider int because the field is one byte. The low eight bits are kept, so 257
    // is stored as 1 and -1 as 255.
    if (ReadInt(map, u"obstacletype", obstacle))
        unit.obstacletype = static_cast<uint8_t>(static_cast<uint32_t>(obstacle) & 0xFFu);
    ReadVector(map, u"effectscaling", unit.effectscaling);
    ReadFloat(map, u"soundrange", unit.soundrange);
    ReadFloat(map, u"soundatten", unit.soundatten);
}

void ReadCritterKeys(const AUnitKeyMap& map, CCritterProperties& critter)
{
    ReadKeyword(map, u"crittertype", critter.crittertype, StringToECritterType);
    ReadFloat(map, u"activerange", critter.activerange);
    ReadFloat(map, u"deactiverange", critter.deactiverange);
    // Here -1 stands for "same as activerange", which must therefore be read first. With
    // activerange=300 and deactiverange=-1, both end up as 300.
    if (critter.deactiverange == -1.0f)
        critter.deactiverange = critter.activerange;
    ReadFloat(map, u"movementspeed", critter.movementspeed);
    ReadFloat(map, u"walkingspeed", critter.walkingspeed);
    ReadFloat(map, u"fleerange", critter.fleerange);
    ReadFloat(map, u"timebetweenspecanimsec", critter.timebetweenspecanimsec);
    ReadFlag(map, u"avoidobstacles", critter.avoidobstacles);
    ReadFloat(map, u"timebetweenmovesec", critter.timebetweenmovesec);
    ReadFloat(map, u"randommoverange", critter.randommoverange);
    ReadFlag(map, u"canbekilled", critter.canbekilled);
    ReadFlag(map, u"canbetrampled", critter.canbetrampled);
    ReadKeyword(map, u"critterdeatheffecttype", critter.critterdeatheffecttype, StringToECritterDeathEffectType);
    ReadInt(map, u"deathanimchance", critter.deathanimchance);
}

// Gives the crowd of named qualities their resistance from the game constants; ReadSoldierKeys
// uses the result as the starting value for ccresist.
float QualityCCResist(ESoldierQuality quality)
{
    switch (quality)
    {
    case SOLDIER_QUALITY_MINION:
        return C2ConstArray::GetFloat(ConstId::SOLDIER_DEFAULT_CC_RESIST_MINION);
    case SOLDIER_QUALITY_CHAMPION:
        return C2ConstArray::GetFloat(ConstId::SOLDIER_DEFAULT_CC_RESIST_CHAMPION);
    case SOLDIER_QUALITY_ELITE:
        return C2ConstArray::GetFloat(ConstId::SOLDIER_DEFAULT_CC_RESIST_ELITE);
    case SOLDIER_QUALITY_BOSS:
        return C2ConstArray::GetFloat(ConstId::SOLDIER_DEFAULT_CC_RESIST_BOSS);
    // Common soldiers come through here as well, since they have no constant of their own.
    default:
        return 0.0f;
    }
}

// "name(level)": the name lower-cased, the level read up to the ")"; without
// "(" the level is 0.
void ReadSpells(const AUnitKeyMap& map, CSoldierProperties& soldier)
{
    // Without the key neither the spells nor their levels are touched.
    if (!ReadList(map, u"spells", soldier.spells))
        return;
    for (C2String& spell : soldier.spells)
    {
        // The loop variable is a reference, so lower-casing and cutting change the stored spell
        // itself.
        spell.MakeLower();
        int32_t level = 0;
        const int32_t open = spell.Find(u'(');
        if (open >= 0)
        {
            const int32_t close = spell.Find(u')', open + 1);
            // For "fireball(3)" open is 8 and close is 10, so one character is taken from position
            // 9, giving level 3. The text must be taken out before the spell is cut at 8, which
            // leaves "fireball".
            const C2String inside = spell.Mid(open + 1, close >= 0 ? close - open - 1 : -1);
            level = platform::ParseLong(UnitsOf(inside));
            spell.Truncate(open);
        }
        // One level is added per spell, 0 included, so that both lists share their indexes. The
        // levels are appended without emptying the list first, which relies on the soldier being
        // newly created.
        soldier.spelllevels.Add(level);
    }
}

// Takes the values as the file gives them; minimum and maximum pairs are not compared here but in
// NormaliseSoldier, which a raw read skips.
void ReadSoldierKeys(const AUnitKeyMap& map, CSoldierProperties& soldier)
{
    ReadInt(map, u"HP", soldier.HP);
    ReadInt(map, u"HPMax", soldier.HPMax);
    ReadInt(map, u"meleedmg", soldier.meleedmg);
    ReadInt(map, u"meleedmgmax", soldier.meleedmgmax);
    ReadInt(map, u"rangeddmg", soldier.rangeddmg);
    ReadInt(map, u"rangeddmgmax", soldier.rangeddmgmax);
    ReadKeyword(map, u"damagetype", soldier.damagetype, StringToEDamageType);
    ReadInt(map, u"spellpower", soldier.spellpower);
    ReadFloat(map, u"attackrate", soldier.attackrate);
    ReadFloat(map, u"castrate", soldier.castrate);
    ReadFloat(map, u"movementspeed", soldier.movementspeed);
    ReadFloat(map, u"runspeed", soldier.runspeed);
    ReadInt(map, u"physicalresist", soldier.physicalresist);
    ReadInt(map, u"poisonresist", soldier.poisonresist);
    ReadInt(map, u"fireresist", soldier.fireresist);
    ReadInt(map, u"iceresist", soldier.iceresist);
    ReadInt(map, u"lightningresist", soldier.lightningresist);
    ReadInt(map, u"attack", soldier.attack);
    ReadInt(map, u"defense", soldier.defense);
    ReadFloat(map, u"meleerange", soldier.meleerange);
    ReadFloat(map, u"shootingrange", soldier.shootingrange);
    ReadKeyword(map, u"szarmazas", soldier.szarmazas, StringToESZARMAZAS);
    ReadKeyword(map, u"behaviourtype", soldier.behaviourtype, StringToESoldierBehaviour);
    ReadKeyword(map, u"quality", soldier.quality, StringToESoldierQuality);
    // The order of these three steps matters: the quality picks the starting resistance, and a
    // "ccresist" key then replaces it. Reading ccresist earlier would let the quality overwrite
    // the file's own number.
    soldier.ccresist = QualityCCResist(soldier.quality);
    ReadFloat(map, u"ccresist", soldier.ccresist);
    ReadInt(map, u"level", soldier.level);
    ReadInt(map, u"xpvalue", soldier.xpvalue);
    ReadInt(map, u"scenarioxp", soldier.scenarioxp);
    ReadInt(map, u"agressionrangemin", soldier.agressionrangemin);
    ReadInt(map, u"agressionrangemax", soldier.agressionrangemax);
    ReadInt(map, u"leaverangemin", soldier.leaverangemin);
    ReadInt(map, u"leaverangemax", soldier.leaverangemax);
    ReadFloat(map, u"appearrange", soldier.appearrange);
    ReadFlag(map, u"randomidleanim", soldier.randomidleanim);
    ReadInt(map, u"AIInAttackMaxStrikeCount", soldier.AIInAttackMaxStrikeCount);
    ReadInt(map, u"AIInAttackMaxStrikeCountRandom", soldier.AIInAttackMaxStrikeCountRandom);
    ReadFloat(map, u"AITimeToForgetEnemy", soldier.AITimeToForgetEnemy);
    ReadFloat(map, u"AIFleeRange", soldier.AIFleeRange);
    ReadFloat(map, u"AITimeMaxBetweenActionsSec", soldier.AITimeMaxBetweenActionsSec);
    ReadFloat(map, u"AIAttackTime", soldier.AIAttackTime);
    ReadFloat(map, u"AIFleeHPRateMax", soldier.AIFleeHPRateMax);
    ReadFloat(map, u"AIAttackIdleTime", soldier.AIAttackIdleTime);
    ReadFloat(map, u"AIIdleTimeToFindNewTarget", soldier.AIIdleTimeToFindNewTarget);
    ReadFloat(map, u"AIIdleRandomMoveRange", soldier.AIIdleRandomMoveRange);
    ReadFlag(map, u"AITargetChestShooter", soldier.AITargetChestShooter);
    ReadText(map, u"HitSoundType", soldier.HitSoundType);
    ReadKeyword(map, u"forcehalaltype", soldier.forcehalaltype, StringToEHalalType);
    A2Array<C2String> halal;
    // The words go through a temporary list because the soldier stores enum values. An existing
    // set of types is dropped only when the key is present.
    if (ReadList(map, u"disabledhalaltypes", halal))
    {
        soldier.disabledhalaltypes.Clear();
        for (const C2String& word : halal)
            soldier.disabledhalaltypes.Add(StringToEHalalType(word));
    }
    ReadSpells(map, soldier);
    // The default is set here and not left to the constructor; WriteSoldier leaves the key out for
    // exactly this 5.0, so the two numbers must change together.
    soldier.AITimeToWaitAfterPriorityCasted = 5.0f;
    ReadFloat(map, u"AITimeToWaitAfterPriorityCasted", soldier.AITimeToWaitAfterPriorityCasted);
    ReadList(map, u"loot", soldier.loot);
    ReadList(map, u"resurrect", soldier.resurrect);
    ReadList(map, u"banters", soldier.banters);
    // The pause matters only with something to say, so its key is ignored when the list is empty.
    // The banters must be read before this test.
    if (soldier.banters.GetCount() > 0)
    {
        soldier.TimeBetweenBanters = 5.0f;
        ReadFloat(map, u"TimeBetweenBanters", soldier.TimeBetweenBanters);
    }
    ReadFlag(map, u"canfall", soldier.canfall);
    ReadFlag(map, u"slidefall", soldier.slidefall);
    ReadFlag(map, u"alwaysvisibleforAI", soldier.alwaysvisibleforAI);
    ReadFlag(map, u"canbedeleted", soldier.canbedeleted);
    ReadFlag(map, u"deleteafterdeathanim", soldier.deleteafterdeathanim);
}

// Fills in what the file left open and brings the pairs into order. It needs the unit's final
// size, so the size fallback in ReadUnitProperties has to come first.
void NormaliseSoldier(CSoldierProperties& soldier, const CUnitProperties& unit)
{
    // Zero or a negative reach means "derive it from the body width": a size.x of 20 gives 34.
    // WriteSoldier repeats the same sum to recognise a derived reach.
    if (soldier.meleerange <= 0.0f)
        soldier.meleerange = unit.size.x + 14.0f;
    // Computed after the fallback so that the square matches the reach in use. Code that changes
    // meleerange later must update this too.
    soldier.meleerangesq = soldier.meleerange * soldier.meleerange;
    if (soldier.movementspeed == 0.0f)
        soldier.movementspeed = C2ConstArray::GetFloat(ConstId::BATTLE_SPEED_GYALOGOS_KONNYU);
    // Each maximum is lifted to at least its minimum, while the minimum stays as it is: HP=100
    // with HPMax=0 gives HPMax=100. This is also what lets the writer drop a maximum equal to its
    // minimum.
    soldier.HPMax = std::max(soldier.HPMax, soldier.HP);
    soldier.agressionrangemax = std::max(soldier.agressionrangemax, soldier.agressionrangemin);
    soldier.leaverangemax = std::max(soldier.leaverangemax, soldier.leaverangemin);
    soldier.meleedmgmax = std::max(soldier.meleedmgmax, soldier.meleedmg);
    soldier.rangeddmgmax = std::max(soldier.rangeddmgmax, soldier.rangeddmg);
}

void ReadHeroKeys(const AUnitKeyMap& map, CHeroProperties& hero)
{
    // HERO_CLASS_COUNT from the parser is replaced by HERO_CLASS_NINCS. When the key is missing
    // the first half is false, and the record keeps its own value.
    if (ReadKeyword(map, u"herocaste", hero.herocaste, StringToEHeroClass) && hero.herocaste == HERO_CLASS_COUNT)
        hero.herocaste = HERO_CLASS_NINCS;
    ReadInt(map, u"body", hero.body);
    ReadInt(map, u"dexterity", hero.dexterity);
    ReadInt(map, u"willpower", hero.willpower);
    ReadInt(map, u"luck", hero.luck);
    ReadInt(map, u"mana", hero.mana);
    ReadInt(map, u"rage", hero.rage);
    hero.heroinitialskills.Clear();
    int32_t count = 0;
    ReadInt(map, u"heroinitialskillcount", count);
    // The cap keeps an oversized count in the file from driving the loop. A zero or negative count
    // runs it no times at all.
    count = std::min(count, kMaxUnitFileEntries);
    for (int32_t i = 0; i < count; ++i)
    {
        // Produces the indexed keys, such as "heroinitialskills[0].skill" and
        // "heroinitialskills[0].level".
        const C2String prefix = C2String::FromFormat(u"heroinitialskills[%d].", i);
        C2String name;
        ReadText(map, prefix + u"skill", name);
        // A missing level key leaves the entry's level as it is (0 for a new one).
        int32_t& level = hero.heroinitialskills[name];
        // The skill name is the key of the entry, so when a name is listed twice the later level
        // replaces the earlier one.
        ReadInt(map, prefix + u"level", level);
    }
}

// Serves both the plain and the event effects; the caller supplies the count key and a format with
// one %d for the index.
void ReadEffectList(const AUnitKeyMap& map, const char16_t* countKey, const char16_t* prefixFormat,
                    A2Array<SEffectDesc>& effects)
{
    effects.Clear();
    int32_t count = 0;
    ReadInt(map, countKey, count);
    count = std::min(count, kMaxUnitFileEntries);
    for (int32_t i = 0; i < count; ++i)
    {
        // A new description for each index, so that settings from one entry cannot carry over into
        // the next.
        SEffectDesc effect;
        // Entries without a file name are dropped and the rest close up: with effectcount=3 and no
        // name for effect[1], the list has two items and effect[2] lands at index 1.
        if (ReadEffectDesc(map, C2String::FromFormat(prefixFormat, i), effect))
            effects.Add(effect);
    }
}

// ---- writing ----

void AddLine(A2Array<C2String>& lines, const char16_t* key, const C2String& text)
{
    lines.Add(C2String(key) + u"=" + text);
}

void AddInt(A2Array<C2String>& lines, const char16_t* key, int32_t value)
{
    lines.Add(C2String::FromFormat(u"%s=%d", key, value));
}

// Three decimals are kept, so a value can change slightly on its way through a file: 0.12345 is
// written as 0.123 and 0.0004 as 0.000.
void AddFloat(A2Array<C2String>& lines, const char16_t* key, float value)
{
    lines.Add(C2String::FromFormat(u"%s=%.3f", key, static_cast<double>(value)));
}

void AddFlag(A2Array<C2String>& lines, const char16_t* key, bool value)
{
    AddLine(lines, key, value ? u"1" : u"0");
}

// The key endings must stay the same as those in ReadVector.
void AddVector(A2Array<C2String>& lines, const char16_t* key, const D3DXVECTOR3& v)
{
    lines.Add(C2String::FromFormat(u"%s.x=%.3f", key, static_cast<double>(v.x)));
    lines.Add(C2String::FromFormat(u"%s.y=%.3f", key, static_cast<double>(v.y)));
    lines.Add(C2String::FromFormat(u"%s.z=%.3f", key, static_cast<double>(v.z)));
}

// The counterpart of ReadList. An item must not contain ";" itself, because it would come back as
// two items.
C2String JoinList(const A2Array<C2String>& items)
{
    C2String joined;
    joined.Join(items, u';');
    return joined;
}

// The texts are written even when empty; the other keys appear only when they differ from what a
// new record holds or, for the material, when positive.
void WriteUnitHead(const CUnitProperties& unit, A2Array<C2String>& lines)
{
    AddLine(lines, u"forcemodeltype", unit.forcemodeltype);
    AddLine(lines, u"forcesoundtype", unit.forcesoundtype);
    AddLine(lines, u"nameid", unit.nameid);
    AddLine(lines, u"descid", unit.descid);
    // May hold a skeleton type taken over from the model type file, since ReadUnitProperties fills
    // it in even on a raw read.
    AddLine(lines, u"SkeletonType", unit.SkeletonType);
    if (unit.GlobalMaterial > 0)
        AddInt(lines, u"GlobalMaterial", unit.GlobalMaterial);
    if (!unit.AnimBlend)
        AddFlag(lines, u"AnimBlend", false);
    if (unit.obstacletype != 1)
        AddInt(lines, u"obstacletype", unit.obstacletype);
    if (!unit.InFrameAnimBlend)
        AddFlag(lines, u"InFrameAnimBlend", false);
    // Comparing floats exactly works here because -1 is the untouched initial value and not the
    // result of a calculation.
    if (unit.soundrange != -1.0f)
        AddFloat(lines, u"soundrange", unit.soundrange);
    if (unit.soundatten != -1.0f)
        AddFloat(lines, u"soundatten", unit.soundatten);
    // Inherited animations sit in the same list and are written like the unit's own, unless the
    // set was read raw. The hashes are not written, as reading derives them from the names.
    if (unit.animations.GetCount() > 0)
        AddLine(lines, u"animations", JoinList(unit.animations));
}

void WriteCritter(const CCritterProperties& critter, A2Array<C2String>& lines)
{
    // The flag goes out together with the part, because reading creates the critter record only
    // when it finds the flag set.
    AddFlag(lines, u"iscritter", true);
    AddLine(lines, u"crittertype", ECritterTypeToString(critter.crittertype));
    AddFloat(lines, u"activerange", critter.activerange);
    AddFloat(lines, u"deactiverange", critter.deactiverange);
    AddFloat(lines, u"movementspeed", critter.movementspeed);
    AddFloat(lines, u"walkingspeed", critter.walkingspeed);
    AddFloat(lines, u"fleerange", critter.fleerange);
    AddFloat(lines, u"timebetweenspecanimsec", critter.timebetweenspecanimsec);
    AddFlag(lines, u"canbekilled", critter.canbekilled);
    AddFlag(lines, u"canbetrampled", critter.canbetrampled);
    if (!critter.avoidobstacles)
        AddFlag(lines, u"avoidobstacles", false);
    if (critter.timebetweenmovesec != -1.0f)
        AddFloat(lines, u"timebetweenmovesec", critter.timebetweenmovesec);
    if (critter.randommoverange != 0.0f)
        AddFloat(lines, u"randommoverange", critter.randommoverange);
    AddLine(lines, u"critterdeatheffecttype", ECritterDeathEffectTypeToString(critter.critterdeatheffecttype));
    if (critter.deathanimchance >= 0)
        AddInt(lines, u"deathanimchance", critter.deathanimchance);
}

C2String SpellsText(const CSoldierProperties& soldier)
{
    A2Array<C2String> items;
    for (int32_t i = 0; i < soldier.spells.GetCount(); ++i)
    {
        C2String item = soldier.spells[i];
        // Level 0 is written as the bare name, which ReadSpells reads as 0 again: "fireball" with
        // level 3 becomes "fireball(3)". The index test covers a level list shorter than the spell
        // list.
        if (i < soldier.spelllevels.GetCount() && soldier.spelllevels[i] != 0)
            item += C2String::FromFormat(u"(%d)", soldier.spelllevels[i]);
        items.Add(item);
    }
    return JoinList(items);
}

// The unit is needed just for its width, to tell a derived melee reach from one that was set.
void WriteSoldier(const CSoldierProperties& soldier, const CUnitProperties& unit, A2Array<C2String>& lines)
{
    // A newly built record supplies the defaults to compare with, so the AI keys follow the
    // constructor without repeating its numbers here.
    const CSoldierProperties fresh;
    AddFlag(lines, u"issoldier", true);
    AddInt(lines, u"HP", soldier.HP);
    // A maximum equal to its minimum is left out, here and for the damage and range pairs below;
    // NormaliseSoldier raises it again on a normal read.
    if (soldier.HPMax != soldier.HP && soldier.HPMax != 0)
        AddInt(lines, u"HPMax", soldier.HPMax);
    if (soldier.meleedmg != 0)
        AddInt(lines, u"meleedmg", soldier.meleedmg);
    if (soldier.meleedmgmax != soldier.meleedmg && soldier.meleedmgmax != 0)
        AddInt(lines, u"meleedmgmax", soldier.meleedmgmax);
    if (soldier.rangeddmg != 0)
        AddInt(lines, u"rangeddmg", soldier.rangeddmg);
    if (soldier.rangeddmgmax != soldier.rangeddmg && soldier.rangeddmgmax != 0)
        AddInt(lines, u"rangeddmgmax", soldier.rangeddmgmax);
    // Relies on the order of the enum: the physical type and whatever comes before it are not
    // written.
    if (soldier.damagetype > DAMAGE_TYPE_PHYSICAL)
        AddLine(lines, u"damagetype", EDamageTypeToString(soldier.damagetype));
    AddInt(lines, u"spellpower", soldier.spellpower);
    AddFloat(lines, u"attackrate", soldier.attackrate);
    if (soldier.castrate != 1.0f)
        AddFloat(lines, u"castrate", soldier.castrate);
    AddFloat(lines, u"movementspeed", soldier.movementspeed);
    if (soldier.runspeed != 0.0f)
        AddFloat(lines, u"runspeed", soldier.runspeed);
    AddInt(lines, u"physicalresist", soldier.physicalresist);
    AddInt(lines, u"poisonresist", soldier.poisonresist);
    AddInt(lines, u"fireresist", soldier.fireresist);
    AddInt(lines, u"iceresist", soldier.iceresist);
    AddInt(lines, u"lightningresist", soldier.lightningresist);
    AddInt(lines, u"attack", soldier.attack);
    AddInt(lines, u"defense", soldier.defense);
    AddFloat(lines, u"shootingrange", soldier.shootingrange);
    AddLine(lines, u"szarmazas", ESZARMAZASToString(soldier.szarmazas));
    if (soldier.behaviourtype != SOLDIER_BEHAVIOUR_BASE)
        AddLine(lines, u"behaviourtype", ESoldierBehaviourToString(soldier.behaviourtype));
    if (soldier.quality != SOLDIER_QUALITY_COMMON)
        AddLine(lines, u"quality", ESoldierQualityToString(soldier.quality));
    // Written without a test, because the value assumed for a missing key depends on the quality
    // and not on a fixed default.
    AddFloat(lines, u"ccresist", soldier.ccresist);
    AddInt(lines, u"level", soldier.level);
    AddInt(lines, u"xpvalue", soldier.xpvalue);
    AddInt(lines, u"scenarioxp", soldier.scenarioxp);
    if (soldier.agressionrangemin != 0)
        AddInt(lines, u"agressionrangemin", soldier.agressionrangemin);
    if (soldier.agressionrangemax != 0 && soldier.agressionrangemax != soldier.agressionrangemin)
        AddInt(lines, u"agressionrangemax", soldier.agressionrangemax);
    if (soldier.leaverangemin != 0)
        AddInt(lines, u"leaverangemin", soldier.leaverangemin);
    if (soldier.leaverangemax != 0 && soldier.leaverangemax != soldier.leaverangemin)
        AddInt(lines, u"leaverangemax", soldier.leaverangemax);
    if (soldier.appearrange != 0.0f)
        AddFloat(lines, u"appearrange", soldier.appearrange);
    if (!soldier.randomidleanim)
        AddFlag(lines, u"randomidleanim", false);
    if (soldier.AIInAttackMaxStrikeCount != fresh.AIInAttackMaxStrikeCount)
        AddInt(lines, u"AIInAttackMaxStrikeCount", soldier.AIInAttackMaxStrikeCount);
    if (soldier.AIInAttackMaxStrikeCountRandom != fresh.AIInAttackMaxStrikeCountRandom)
        AddInt(lines, u"AIInAttackMaxStrikeCountRandom", soldier.AIInAttackMaxStrikeCountRandom);
    if (soldier.AITimeToForgetEnemy != fresh.AITimeToForgetEnemy)
        AddFloat(lines, u"AITimeToForgetEnemy", soldier.AITimeToForgetEnemy);
    if (soldier.AIFleeRange != fresh.AIFleeRange)
        AddFloat(lines, u"AIFleeRange", soldier.AIFleeRange);
    if (soldier.AITimeMaxBetweenActionsSec != fresh.AITimeMaxBetweenActionsSec)
        AddFloat(lines, u"AITimeMaxBetweenActionsSec", soldier.AITimeMaxBetweenActionsSec);
    if (soldier.AIAttackIdleTime != fresh.AIAttackIdleTime)
        AddFloat(lines, u"AIAttackIdleTime", soldier.AIAttackIdleTime);
    if (soldier.AIAttackTime != fresh.AIAttackTime)
        AddFloat(lines, u"AIAttackTime", soldier.AIAttackTime);
    if (soldier.AIFleeHPRateMax != fresh.AIFleeHPRateMax)
        AddFloat(lines, u"AIFleeHPRateMax", soldier.AIFleeHPRateMax);
    if (soldier.AIIdleTimeToFindNewTarget != fresh.AIIdleTimeToFindNewTarget)
        AddFloat(lines, u"AIIdleTimeToFindNewTarget", soldier.AIIdleTimeToFindNewTarget);
    if (soldier.AIIdleRandomMoveRange != fresh.AIIdleRandomMoveRange)
        AddFloat(lines, u"AIIdleRandomMoveRange", soldier.AIIdleRandomMoveRange);
    if (soldier.AITargetChestShooter)
        AddFlag(lines, u"AITargetChestShooter", true);
    if (soldier.HitSoundType.GetLength() > 0)
        AddLine(lines, u"HitSoundType", soldier.HitSoundType);
    if (soldier.spells.GetCount() > 0)
        AddLine(lines, u"spells", SpellsText(soldier));
    // Compared with the 5.0 that ReadSoldierKeys assigns, and not with the constructor's value.
    if (soldier.AITimeToWaitAfterPriorityCasted != 5.0f)
        AddFloat(lines, u"AITimeToWaitAfterPriorityCasted", soldier.AITimeToWaitAfterPriorityCasted);
    if (soldier.loot.GetCount() > 0)
        AddLine(lines, u"loot", JoinList(soldier.loot));
    if (soldier.resurrect.GetCount() > 0)
        AddLine(lines, u"resurrect", JoinList(soldier.resurrect));
    if (soldier.banters.GetCount() > 0)
    {
        AddLine(lines, u"banters", JoinList(soldier.banters));
        AddFloat(lines, u"TimeBetweenBanters", soldier.TimeBetweenBanters);
    }
    if (!soldier.canfall)
        AddFlag(lines, u"canfall", false);
    if (soldier.slidefall)
        AddFlag(lines, u"slidefall", true);
    if (soldier.alwaysvisibleforAI)
        AddFlag(lines, u"alwaysvisibleforAI", true);
    if (!soldier.canbedeleted)
        AddFlag(lines, u"canbedeleted", false);
    if (soldier.deleteafterdeathanim)
        AddFlag(lines, u"deleteafterdeathanim", true);
    // Leaves out the reaches that need no key: -1, the one derived from the width and the
    // constructor's own. With a size.x of 20, a reach of 34 is skipped and 40 is written. The sum
    // must keep the form used in NormaliseSoldier for the exact comparison to hold.
    if (soldier.meleerange != -1.0f && soldier.meleerange != unit.size.x + 14.0f &&
        soldier.meleerange != fresh.meleerange)
        AddFloat(lines, u"meleerange", soldier.meleerange);
    if (soldier.forcehalaltype != fresh.forcehalaltype)
        AddLine(lines, u"forcehalaltype", EHalalTypeToString(soldier.forcehalaltype));
    if (soldier.disabledhalaltypes.GetCount() > 0)
    {
        // The enum values are turned back into words first, since the joining works on texts.
        A2Array<C2String> words;
        for (EHalalType type : soldier.disabledhalaltypes)
            words.Add(EHalalTypeToString(type));
        AddLine(lines, u"disabledhalaltypes", JoinList(words));
    }
}

void WriteHero(const CHeroProperties& hero, A2Array<C2String>& lines)
{
    AddFlag(lines, u"ishero", true);
    AddLine(lines, u"herocaste", EHeroClassToString(hero.herocaste));
    AddInt(lines, u"body", hero.body);
    AddInt(lines, u"dexterity", hero.dexterity);
    AddInt(lines, u"willpower", hero.willpower);
    AddInt(lines, u"luck", hero.luck);
    AddInt(lines, u"mana", hero.mana);
    AddInt(lines, u"rage", hero.rage);
    // The reader loops up to this count, so it has to match the number of entries written below.
    AddInt(lines, u"heroinitialskillcount", hero.heroinitialskills.GetCount());
    int32_t i = 0;
    for (const auto& skill : hero.heroinitialskills)
    {
        // Numbers the skills from 0 without gaps, in the order the container yields them, as the
        // loop in ReadHeroKeys expects.
        const C2String prefix = C2String::FromFormat(u"heroinitialskills[%d].", i++);
        lines.Add(prefix + u"skill=" + skill.first);
        lines.Add(C2String::FromFormat(u"%slevel=%d", prefix, skill.second));
    }
}

void WriteUnitTail(const CUnitProperties& unit, A2Array<C2String>& lines)
{
    const CUnitProperties fresh;
    if (!unit.canmove)
        AddFlag(lines, u"canmove", false);
    if (unit.bboxscale != 1.0f)
        AddFloat(lines, u"bboxscale", unit.bboxscale);
    // A size of zero on every axis means "not set", which a normal read replaces with the size
    // constants; one non-zero axis is enough to write all three.
    if (unit.size.x != 0.0f || unit.size.y != 0.0f || unit.size.z != 0.0f)
        AddVector(lines, u"size", unit.size);
    if (!unit.hasbillboard)
        AddFlag(lines, u"hasbillboard", false);
    if (unit.mass > 0.0f)
        AddFloat(lines, u"mass", unit.mass);
    // Back from radians to the multiples of pi used in the file: 1.571 is written as 0.500. A
    // negative speed means "not set" and is left out.
    if (unit.maxrotatepipersec > 0.0f)
        AddFloat(lines, u"maxrotatepipersec", unit.maxrotatepipersec * kOneOverPi);
    // Written for heroes even when false; for other units the flag is not written.
    if (unit.ishero)
        AddFlag(lines, u"iscompanion", unit.iscompanion);
    if (unit.isfake)
        AddFlag(lines, u"isfake", true);
    if (unit.aligntoterrain)
        AddFlag(lines, u"aligntoterrain", true);
    if (unit.scale != fresh.scale)
    {
        // Three equal axes use the short form, so (2, 2, 2) becomes "scale=2.000". ReadUnitKeys
        // spreads it over the axes again.
        if (unit.scale.y == unit.scale.x && unit.scale.z == unit.scale.y)
            AddFloat(lines, u"scale", unit.scale.x);
        else
            AddVector(lines, u"scale", unit.scale);
    }
    if (unit.effectscaling != fresh.effectscaling)
        AddVector(lines, u"effectscaling", unit.effectscaling);
    if (unit.bloodtype != fresh.bloodtype)
        AddLine(lines, u"bloodtype", EBloodTypeToString(unit.bloodtype));
    AddInt(lines, u"effectcount", unit.effects.GetCount());
    for (int32_t i = 0; i < unit.effects.GetCount(); ++i)
        WriteEffectDesc(lines, C2String::FromFormat(u"effect[%d].", i), unit.effects[i]);
    AddInt(lines, u"eventeffectcount", unit.eventeffects.GetCount());
    for (int32_t i = 0; i < unit.eventeffects.GetCount(); ++i)
        WriteEffectDesc(lines, C2String::FromFormat(u"eventeffect[%d].", i), unit.eventeffects[i]);
    // These three have no count; WriteEffectDesc adds nothing for one without a file name.
    WriteEffectDesc(lines, u"customposszanaseffect.", unit.customposszanaseffect);
    WriteEffectDesc(lines, u"spawneffect.", unit.spawneffect);
    WriteEffectDesc(lines, u"deatheffect.", unit.deatheffect);
}

} // namespace

// A refused name and a file that cannot be loaded both give false, so callers cannot tell the two
// apart.
bool LoadModelTypeFile(const C2String& modelType, AUnitKeyMap& map)
{
    // A name that comes from a file must stay one file name inside the unit folder.
    if (!IsPlainFileName(modelType))
        return false;
    return LoadKeyValueFile(GetBaseDirectory() + C2String::FromFormat(kUnitPropertiesFileFormat, modelType), map);
}

bool ReadEffectDesc(const AUnitKeyMap& map, const C2String& prefix, SEffectDesc& effect)
{
    C2String filename;
    // No file name means no effect: the function returns before the description is touched, so the
    // caller's values stay.
    if (!ReadText(map, prefix + u"filename", filename) || filename.GetLength() == 0)
        return false;
    // Lower-cased before hashing, so spellings that differ only in case get the same hash.
    effect.filename = filename.ToLower();
    effect.filenamehash = HashName(UnitsOf(effect.filename));
    C2String linktype;
    ReadText(map, prefix + u"linktype", linktype);
    effect.linktype = StringToEEffectLinkType(linktype);
    // A bone has meaning for these two link types alone. It is reset first, so a missing
    // "bonetolink" key gives BODYPART_NONE and not a leftover.
    if (effect.linktype == EFFECT_LINK_BODYPART || effect.linktype == EFFECT_LINK_FOOTSTEP)
    {
        effect.bonetolink = BODYPART_NONE;
        ReadKeyword(map, prefix + u"bonetolink", effect.bonetolink, StringToE2BodyPart);
    }
    ReadFlag(map, prefix + u"translateonly", effect.translateonly);
    ReadFloat(map, prefix + u"scale", effect.scale);
    return true;
}

namespace
{
// The key map of a unit's model type file, read from disk at most once: the
// skeleton type and the inherited animations both come from it.
class CModelTypeKeys
{
public:
    // Copies the name and opens nothing yet. Because of the copy, the later lower-casing of
    // forcemodeltype does not change which file is looked up.
    explicit CModelTypeKeys(const C2String& modelType) : m_modelType(modelType) {}

    // Null when the file cannot be read.
    const AUnitKeyMap* Get()
    {
        if (!m_read)
        {
            // Marked before loading, so a failed attempt is remembered and not repeated on the
            // next call.
            m_read = true;
            m_loaded = LoadModelTypeFile(m_modelType, m_keys);
        }
        // Points into this object, so the map must not be used after the object is gone.
        return m_loaded ? &m_keys : nullptr;
    }

private:
    C2String m_modelType;
    AUnitKeyMap m_keys;
    bool m_read = false;
    bool m_loaded = false;
};

// Goes one level deep: the list is taken from the model type's own file, and a forced model type
// named in that file is not followed.
void InheritAnimationsFrom(CUnitProperties& unit, CModelTypeKeys& model)
{
    // The unit's own animations win, and without a forced model type there is nothing to inherit
    // from. In both cases the file is not opened.
    if (unit.animations.GetCount() > 0 || unit.forcemodeltype.GetLength() == 0)
        return;
    const AUnitKeyMap* keys = model.Get();
    if (keys != nullptr && ReadList(*keys, u"animations", unit.animations))
        HashNames(unit.animations, unit.animationhashes);
}
} // namespace

// Lets a caller add the inherited animations later to a unit that was read raw.
void InheritAnimations(CUnitProperties& unit)
{
    CModelTypeKeys model(unit.forcemodeltype);
    InheritAnimationsFrom(unit, model);
}

// Creates the records with new and hands them over through the set, which does not delete them.
// Pass an empty set: existing pointers are overwritten, and a part whose flag is off is not reset
// to null.
void ReadUnitProperties(const AUnitKeyMap& map, CUnitSoldierHeroProperties& set, const C2String& name, bool rawRead)
{
    CUnitProperties* unit = new CUnitProperties();
    set.unit = unit;
    unit->name = name;

    ReadUnitKeys(map, *unit);

    CModelTypeKeys model(unit->forcemodeltype);
    // The unit's own skeleton type wins. This runs for raw reads too, unlike the inheriting of
    // animations below.
    if (unit->SkeletonType.GetLength() == 0 && unit->forcemodeltype.GetLength() > 0)
    {
        if (const AUnitKeyMap* keys = model.Get())
            ReadText(*keys, u"SkeletonType", unit->SkeletonType);
    }

    if (!rawRead)
    {
        // The constant is taken as multiples of pi like the file's value, because the conversion
        // comes after this block. On a raw read the speed stays negative and is not converted.
        if (unit->maxrotatepipersec < 0.0f)
            unit->maxrotatepipersec = C2ConstArray::GetFloat(ConstId::BATTLE_PROBA_ROTATE_SPEED_MODIFIER);
        if (unit->mass < 0.0f)
            unit->mass = C2ConstArray::GetFloat(ConstId::BATTLE_MASS_GYALOGOS_KONNYU);
        // Done before the soldier part is read, since NormaliseSoldier derives the melee reach
        // from size.x. A size with one axis set is kept as it is.
        if (unit->size.x == 0.0f && unit->size.y == 0.0f && unit->size.z == 0.0f)
            unit->size = D3DXVECTOR3(C2ConstArray::GetFloat(ConstId::BATTLE_MERET_X_GYALOGOS),
                                     C2ConstArray::GetFloat(ConstId::BATTLE_MERET_Y_GYALOGOS),
                                     C2ConstArray::GetFloat(ConstId::BATTLE_MERET_Z_GYALOGOS));
    }
    // The file gives multiples of pi per second.
    if (unit->maxrotatepipersec > 0.0f)
        unit->maxrotatepipersec *= kPi;

    if (ReadList(map, u"animations", unit->animations))
        HashNames(unit->animations, unit->animationhashes);

    if (unit->iscritter)
    {
        set.critter = new CCritterProperties();
        ReadCritterKeys(map, *set.critter);
        // The part points back to the unit record but does not own it.
        set.critter->unit = unit;
    }

    if (unit->issoldier)
    {
        set.soldier = new CSoldierProperties();
        ReadSoldierKeys(map, *set.soldier);
        if (!rawRead)
            NormaliseSoldier(*set.soldier, *unit);
    }

    // Waits until the unit's own list has been read. The model object is the one used for the
    // skeleton type, so the file is not read a second time.
    if (!rawRead && unit->animationhashes.GetCount() == 0)
        InheritAnimationsFrom(*unit, model);

    if (unit->ishero)
    {
        set.hero = new CHeroProperties();
        ReadHeroKeys(map, *set.hero);
    }

    // The hashes are taken once the texts are final; changing one of these texts later means
    // hashing it again.
    unit->namehash = HashNameLower(unit->name.GetBuffer());
    // This text is lower-cased in place because the next line uses the plain hash. The sound type
    // keeps its case and goes through the lower-casing hash instead.
    unit->forcemodeltype.MakeLower();
    unit->forcemodeltypehash = HashName(UnitsOf(unit->forcemodeltype));
    unit->forcesoundtypehash = HashNameLower(unit->forcesoundtype.GetBuffer());

    if (set.soldier != nullptr)
    {
        set.soldier->unit = unit;
        // By now ReadSpells has cut off the levels, so "fireball(3)" is hashed as "fireball".
        HashNames(set.soldier->spells, set.soldier->spellhashes);
    }

    ReadKeyword(map, u"bloodtype", unit->bloodtype, StringToEBloodType);

    ReadEffectList(map, u"effectcount", u"effect[%d].", unit->effects);
    ReadEffectList(map, u"eventeffectcount", u"eventeffect[%d].", unit->eventeffects);
    // The result is ignored on purpose for these single effects: without a file name the
    // description keeps its initial state, which means no effect.
    ReadEffectDesc(map, u"customposszanaseffect.", unit->customposszanaseffect);
    ReadEffectDesc(map, u"spawneffect.", unit->spawneffect);
    ReadEffectDesc(map, u"deatheffect.", unit->deatheffect);
}

void WriteEffectDesc(A2Array<C2String>& lines, const C2String& prefix, const SEffectDesc& effect)
{
    // An empty file name marks an absent effect, and reading would ignore its other keys anyway.
    if (effect.filename.GetLength() == 0)
        return;
    lines.Add(prefix + u"filename=" + effect.filename);
    lines.Add(prefix + u"linktype=" + C2String(EEffectLinkTypeToString(effect.linktype)));
    if (effect.linktype == EFFECT_LINK_BODYPART)
        lines.Add(prefix + u"bonetolink=" + C2String(E2BodyPartToString(effect.bonetolink)));
    // Left out when true, as is a scale of 0 below: both are the initial values of a description,
    // which reading leaves in place.
    if (!effect.translateonly)
        lines.Add(prefix + u"translateonly=0");
    if (effect.scale != 0.0f)
        lines.Add(C2String::FromFormat(u"%sscale=%.3f", prefix, static_cast<double>(effect.scale)));
}

void WriteUnitProperties(const CUnitSoldierHeroProperties& set, A2Array<C2String>& lines)
{
    // Without a unit record there is nothing to write, and the list stays as it was.
    if (set.unit == nullptr)
        return;
    const CUnitProperties& unit = *set.unit;
    // Lines are added after whatever the list already holds; it is not emptied first.
    WriteUnitHead(unit, lines);
    // Both the flag and the record are required, so a set flag without its record writes no lines
    // for that part, the flag included.
    if (unit.iscritter && set.critter != nullptr)
        WriteCritter(*set.critter, lines);
    if (unit.issoldier && set.soldier != nullptr)
        WriteSoldier(*set.soldier, unit, lines);
    if (unit.ishero && set.hero != nullptr)
        WriteHero(*set.hero, lines);
    WriteUnitTail(unit, lines);
}
