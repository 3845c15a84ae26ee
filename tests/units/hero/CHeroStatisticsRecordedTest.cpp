// The statistics pass and the damage figures it stands on give, bit for bit,
// the values recorded from the straightforward computation (every damage list
// built anew for each minimum, maximum and damage per second). Combat numbers
// are saved and sent to peers, so a faster pass must not move a single bit.
//
// Each row builds one hero (own, player and world modifiers; weapons; skills;
// a companion; fury) and runs a fixed sequence of calls. Modifier order
// matters: a skill's precast preview re-adds the hero's own modifiers at the
// end of its list, and a later sum in another order rounds differently.
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/actions/DamageActions.h"
#include "skills/actions/ModifierActions.h"
#include "tests/support/TestFireball.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "units/battleworld/CWorld.h"
#include "units/companion/CCompanion.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Clone copies the action through the copy constructor, so the clone has this same class and field
// values. The caller receives a new heap object.
class CRecordedFireDamage : public CDamageAction
{
public:
    C2SkillAction* Clone() const override { return new CRecordedFireDamage(*this); }
};

// The using-declarations make two CSoldier members public here, so a row can put the hero into
// fury directly instead of playing out a fight. The constructors come unchanged from CTestHero.
class CRecordedHero : public CTestHero
{
public:
    using CTestHero::CTestHero;
    using CSoldier::flags;
    using CSoldier::furyCount;
};

// A companion whose level a row can set. The level matters because the companion's damage factor
// grows with it.
class CRecordedCompanion : public CCompanion
{
public:
    explicit CRecordedCompanion(CBattleFixture& battle)
        : CCompanion(CHeroProperties(), battle.SoldierType(u"RecordedCompanion", true))
    {
        // The base class is given default hero properties, so the companion mark is set here once
        // the base part exists.
        m_OwnUnitProperties.iscompanion = true;
    }
    using CHero::m_Level;
};

// Appends one modifier to whatever owns components: a hero, a player, the world or an item. The
// order of calls becomes the order of the modifiers, and because float sums depend on order,
// swapping two calls in a row can change its recorded bits.
void AddRecordedModifier(CComponentOwner* owner, const SIDHolder& source, EProperty property,
                         EModifierPriorityGroup group, float value)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    // CreateComponent returns a general component, and the static_cast is unchecked, so the type
    // constant and the class named here must stay a matching pair.
    static_cast<CComponent_Modifier*>(owner->CreateComponent(COMPONENT_MODIFIER))->AddModifier(source, modifier);
}

// Turns a float into its raw bits, so the comparison is exact and even 0.0 and -0.0 differ. For
// example 20.0f gives 1101004800 and 17.325f gives 1099602330. Copying the bytes avoids reading a
// float through an integer pointer, which C++ does not allow.
uint32_t RecordedBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One battle with two hostile players and a target, plus helpers that the rows use to equip and
// modify the hero. The battle is declared first, so it exists before the constructor body uses it.
// The pointers are plain references; this struct deletes none of them.
struct SRecordedWorld
{
    CBattleFixture battle;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CHero* hero = nullptr;
    CSoldier* target = nullptr;
    CArtifactPropertiesMap* definitions = nullptr;
    // Items tried on after the plain passes, with their slots.
    std::vector<std::pair<CArtifact*, int32_t>> tried;

    // The item maps are installed before a row can create an item, because Weapon and Ring
    // register their definitions in this same map. The target stands 800 units from the spot where
    // the rows place their hero.
    SRecordedWorld()
    {
        definitions = new CArtifactPropertiesMap();
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        own = battle.AddPlayer();
        foe = battle.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        target = battle.AddMelee(foe, D3DXVECTOR3(900.0f, 100.0f, 0.0f));
    }

    // Must run before Mod or Wear, which both work on the hero member set here. It returns the
    // concrete class so that a row can reach the members CRecordedHero opens up.
    CRecordedHero* AddHero()
    {
        auto* made = new CRecordedHero(battle);
        hero = battle.PlaceHero(made, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        Basics(made->GetOwnSoldierProperties());
        return made;
    }

    // Static and separate from AddHero so that the companion row can give its own unit the same
    // figures. Melee 10-20 averages 15; at 1.1 attacks per second and 1.05 for criticals that is
    // 17.325 damage per second, which the sheet shows as 17325.
    static void Basics(CSoldierProperties& soldier)
    {
        soldier.meleedmg = 10;
        soldier.meleedmgmax = 20;
        soldier.rangeddmg = 6;
        soldier.rangeddmgmax = 9;
        soldier.attackrate = 1.1f;
        soldier.defense = 7;
    }

    // Makes an item from the definition of that name and registers the definition on first use. A
    // later call with a known name ignores the numbers passed in, so a different weapon needs a
    // different name. The rate is in hundredths: 130 means 1.3 attacks per second.
    CArtifact* Weapon(const char16_t* name, EArtifactSubType subType, int32_t low, int32_t high, int32_t rate,
                      int32_t parry)
    {
        SArtifactProperties* definition = definitions->FindByName(C2String(name));
        if (definition == nullptr)
        {
            definition = definitions->CreateDefinition(C2String(name));
            definition->type = ARTIFACT_TYPE_WEAPON;
            definition->subType = subType;
            definition->properties.Set(ARTIFACT_PROPERTY_DAMAGEMIN, low);
            definition->properties.Set(ARTIFACT_PROPERTY_DAMAGEMAX, high);
            definition->properties.Set(ARTIFACT_PROPERTY_ATTACKRATE, rate);
            definition->properties.Set(ARTIFACT_PROPERTY_PARRY, parry);
            // With sword and rifle both worn, the sheet shows defence 7 + 3 = 10 and not 13, so
            // just the weapon of the set being shown counts.
            definition->properties.Set(ARTIFACT_PROPERTY_DEFENSE, 3);
        }
        return CArtifact::Create(definition->id);
    }

    // Registers a definition without looking for an existing one, so it is meant for one call per
    // world. Ring(4) lifts the defence on the tried sheet from 10 to 14.
    CArtifact* Ring(int32_t defense)
    {
        SArtifactProperties* definition = definitions->CreateDefinition(C2String(u"RecordedRing"));
        definition->type = ARTIFACT_TYPE_RING;
        definition->subType = ARTIFACT_SUBTYPE_RING;
        definition->properties.Set(ARTIFACT_PROPERTY_DEFENSE, defense);
        return CArtifact::Create(definition->id);
    }

    // The slot and the equipped mark are both set before the item modifiers are reapplied, so that
    // pass runs on the final state. Needs a hero placed in the world.
    void Wear(CArtifact* item, int32_t slot)
    {
        hero->SetEquipment(slot, item);
        item->equipped = true;
        hero->ReapplyItemModifiers();
    }

    void Mod(EProperty property, EModifierPriorityGroup group, float value)
    {
        // The counter is static, so it keeps rising across rows and no two calls share a source
        // id. The first id is 9101, which stays clear of the fixed ids 9001 to 9010 that rows pass
        // directly.
        static uint32_t source = 9100;
        AddRecordedModifier(hero, SIDHolder(EID_REWARD, ++source), property, group, value);
    }
};

// The fixed sequence of calls and their results, each with a label that says
// which call it came from.
std::vector<std::pair<std::string, int64_t>> RecordedRun(SRecordedWorld& world)
{
    // Results go into one flat list whose order is the order of the recorded numbers, so adding,
    // removing or moving a call breaks each row. Bare hands gives 3 sheets of 17, 4 rates, 12
    // damage bounds and 3 modes of 8 values: 91 in all. An int64_t holds both signed sheet entries
    // and unsigned float bits without loss.
    std::vector<std::pair<std::string, int64_t>> out;
    CHero* hero = world.hero;
    A2Array<int32_t> sheet;
    const auto addSheet = [&](const std::string& label)
    {
        for (int32_t i = 0; i < sheet.GetCount(); ++i)
            out.emplace_back(label + "[" + std::to_string(i) + "]", sheet[i]);
    };
    // Set 0 stands for the active set, 1 for the first and 2 for the second. With the rifle set
    // active, sheets 0 and 2 both begin with 530026, while sheet 1 shows the sword's 310013. The
    // order of the passes counts too: in the skills row the basic attack reads 200010 on the first
    // sheet and 210011 on the next, since the preview has reordered the modifiers in between.
    for (int32_t set = 0; set < 3; ++set)
    {
        hero->ComputeStatValues(sheet, set);
        addSheet("sheet w" + std::to_string(set));
    }
    // Adds 17 values per item, and nothing for rows that leave the list empty.
    for (size_t t = 0; t < world.tried.size(); ++t)
    {
        hero->ComputeStatValuesWithItem(sheet, world.tried[t].first, world.tried[t].second);
        addSheet("tried " + std::to_string(t));
    }
    // Slots 0 and 1 are on the skill bar, while -1 and -2 ask for the plain melee and ranged
    // attack. With bare hands -1 gives 17.325 and -2 gives 7.5 * 1.1 * 1.05 = 8.6625.
    for (int32_t slot : {-1, -2, 0, 1})
        out.emplace_back("dps " + std::to_string(slot), RecordedBits(hero->GetActionDps(slot)));
    for (int32_t set = 0; set < 3; ++set)
        for (int32_t slot : {0, 1})
        {
            float minimum = 0.0f, maximum = 0.0f;
            hero->GetActionDamage(slot, minimum, maximum, set);
            const std::string label = "damage " + std::to_string(slot) + " w" + std::to_string(set);
            out.emplace_back(label + " min", RecordedBits(minimum));
            out.emplace_back(label + " max", RecordedBits(maximum));
        }
    // The modes follow the same numbering as the weapon sets: active, first, second.
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        // Kind 1 sums the lower bounds and kind 2 the upper ones, over all damage types. In the
        // modifiers row the melee maximum is (27 + 3.3) * 1.2 * 1.3 = 47.268 fire, plus 1.43, 0.91
        // and 2.6 of other types, which makes 52.208.
        for (int32_t kind : {1, 2})
            out.emplace_back("sum m" + std::to_string(mode) + " k" + std::to_string(kind),
                             RecordedBits(hero->SumDamage(mode, kind)));
        // Asks once without a target and once with one, because some bonuses count just against a
        // target: the rifle's 25-52 becomes 31-65. The casts give both entries one type, which the
        // braced list needs to compile.
        for (CIDHolder* against : {static_cast<CIDHolder*>(nullptr), static_cast<CIDHolder*>(world.target)})
        {
            int32_t minimum = 0, maximum = 0;
            hero->GetDamageRange(minimum, maximum, against, mode);
            const std::string label = std::string("range m") + std::to_string(mode) + (against ? " target" : "");
            out.emplace_back(label + " min", minimum);
            out.emplace_back(label + " max", maximum);
        }
        // Kind 2 asks for upper bounds. The number of entries depends on the row, so the length of
        // the whole result does too. In the modifiers row the fire entry against the target is (30
        // + 3.3) * 1.2 * 1.3 = 51.948.
        A2Array<SDamage> list;
        hero->BuildDamageList(list, world.target, mode, 2);
        for (int32_t i = 0; i < list.GetCount(); ++i)
        {
            const std::string label = "list m" + std::to_string(mode) + "[" + std::to_string(i) + "]";
            out.emplace_back(label + " type", list[i].type);
            out.emplace_back(label + " value", RecordedBits(list[i].value));
        }
    }
    return out;
}

// A row of the table: build prepares a fresh world and must leave its hero set, and expected holds
// the results in the order RecordedRun produces them.
struct SRecordedCase
{
    const char* name;
    std::function<void(SRecordedWorld&)> build;
    std::vector<int64_t> expected;
};

const std::vector<SRecordedCase>& RecordedCases()
{
    // Built once, on first use. The build functions capture nothing and work on the world passed
    // to them, so the table holds no state of a battle.
    static const std::vector<SRecordedCase> cases = {
        {"bare hands",
         [](SRecordedWorld& w) { w.AddHero(); },
         {
          200010, 200010, 10, 10, 10, 10, 7, 50, 150, 100, 30, 0, 0, 0, 17325, 17325, 47, 200010, 200010, 10, 10, 10,
          10, 7, 50, 150, 100, 30, 0, 0, 0, 17325, 17325, 47, 90006, 90006, 10, 10, 10, 10, 7, 50, 150, 100, 30, 0,
          0, 0, 8662, 8662, 7, 1099602330, 1091213722, 1099602330, 1099602330, 1092616192, 1101004800, 1092616192,
          1101004800, 1092616192, 1101004800, 1092616192, 1101004800, 1086324736, 1091567616, 1086324736, 1091567616,
          1092616192, 1101004800, 10, 20, 10, 20, 1, 1101004800, 1092616192, 1101004800, 10, 20, 10, 20, 1,
          1101004800, 1086324736, 1091567616, 6, 9, 6, 9, 1, 1091567616}},
        {"own, player and world modifiers",
         [](SRecordedWorld& w)
         {
             CRecordedHero* hero = w.AddHero();
             // Turns the hero's basic damage into fire, so the list has a fire entry and no
             // physical one, and the fire modifiers below act on the whole attack.
             hero->GetOwnSoldierProperties().damagetype = DAMAGE_TYPE_FIRE;
             w.Mod(PROPERTY_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 2.5f);
             w.Mod(PROPERTY_MELEE_DAMAGE, MODIFIER_PRIORITY_BONUS_PERCENT, 13.0f);
             w.Mod(PROPERTY_RANGED_DAMAGE, MODIFIER_PRIORITY_BONUS_FIX, 1.75f);
             w.Mod(PROPERTY_DAMAGE, MODIFIER_PRIORITY_BONUS_PERCENT, -7.3f);
             w.Mod(PROPERTY_FIRE_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 3.3f);
             w.Mod(PROPERTY_FIRE_DAMAGE, MODIFIER_PRIORITY_BONUS_PERCENT, 20.0f);
             w.Mod(PROPERTY_ICE_DAMAGE, MODIFIER_PRIORITY_BONUS_FIX, 1.1f);
             // Together with the next two modifiers this tests the critical and rate terms. The
             // chance becomes 12, the multiplier 2.15 and the rate 1.1 * 1.12 = 1.232, so the
             // average of 43.628 gives 43.628 * 1.232 * 1.138 = 61.167 per second.
             w.Mod(PROPERTY_CRITICAL_HIT, MODIFIER_PRIORITY_BASE_FIX, 7.0f);
             w.Mod(PROPERTY_CRITICAL_DAMAGE_MUL, MODIFIER_PRIORITY_BONUS_PERCENT, 15.0f);
             w.Mod(PROPERTY_ATTACK_RATE, MODIFIER_PRIORITY_BONUS_PERCENT, 12.0f);
             w.Mod(PROPERTY_BODY, MODIFIER_PRIORITY_BASE_FIX, 5.0f);
             w.Mod(PROPERTY_DEXTERITY, MODIFIER_PRIORITY_BASE_FIX, 3.0f);
             w.Mod(PROPERTY_DAMAGE_AGAINST, MODIFIER_PRIORITY_BONUS_PERCENT, 9.0f);
             AddRecordedModifier(w.own, SIDHolder(EID_REWARD, 9001), PROPERTY_DAMAGE, MODIFIER_PRIORITY_BASE_FIX,
                                 1.25f);
             // Poison comes from the player alone and lightning, below, from the world alone, so
             // each entry in the hero's list proves that its source was read. With fury they read
             // 2.0 * 1.3 = 2.6 and 0.7 * 1.3 = 0.91.
             AddRecordedModifier(w.own, SIDHolder(EID_REWARD, 9002), PROPERTY_POISON_DAMAGE,
                                 MODIFIER_PRIORITY_BASE_FIX, 2.0f);
             AddRecordedModifier(w.battle.World(), SIDHolder(EID_REWARD, 9003), PROPERTY_DAMAGE,
                                 MODIFIER_PRIORITY_BONUS_PERCENT, 3.5f);
             AddRecordedModifier(w.battle.World(), SIDHolder(EID_REWARD, 9004), PROPERTY_LIGHTNING_DAMAGE,
                                 MODIFIER_PRIORITY_BONUS_FIX, 0.7f);
             // Fury: 15 per victim, two victims.
             w.Mod(PROPERTY_FURY_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 15.0f);
             hero->flags[SOLDIERFLAG_FURY].on = true;
             hero->furyCount = 2;
         },
         {
          520035, 520035, 15, 13, 10, 10, 17, 50, 175, 100, 30, 0, 0, 0, 61167, 61167, 60, 520035, 520035, 15, 13,
          10, 10, 17, 50, 175, 100, 30, 0, 0, 0, 61167, 61167, 60, 310027, 310027, 15, 13, 10, 10, 17, 50, 175, 100,
          30, 0, 0, 0, 41482, 41482, 20, 1114942250, 1109782128, 1114942250, 1114942250, 1108095270, 1112593661,
          1108095270, 1112593661, 1108095270, 1112593661, 1108095270, 1112593661, 1104804839, 1107258507, 1104804839,
          1107258507, 1108095270, 1112593661, 16, 27, 17, 30, 4, 1112525504, 8, 1068960317, 16, 1063843266, 32,
          1076258406, 1108095270, 1112593661, 16, 27, 17, 30, 4, 1112525504, 8, 1068960317, 16, 1063843266, 32,
          1076258406, 1104804839, 1107258507, 11, 14, 12, 16, 4, 1106304302, 8, 1068960317, 16, 1063843266, 32,
          1076258406}},
        {"damage taken below nothing",
         [](SRecordedWorld& w)
         {
             w.AddHero();
             // Takes off more than the whole basic damage. The range stops at 0-0 instead of
             // turning negative, and the physical entry is missing from the list. What remains is
             // the arcane 4.5, worth 4.5 * 1.1 * 1.05 = 5.1975 per second.
             w.Mod(PROPERTY_DAMAGE, MODIFIER_PRIORITY_BONUS_PERCENT, -150.0f);
             w.Mod(PROPERTY_ARCANE_DAMAGE, MODIFIER_PRIORITY_BONUS_FIX, 4.5f);
             w.Mod(PROPERTY_MARKSMAN_DAMAGE_BONUS, MODIFIER_PRIORITY_BASE_FIX, 25.0f);
         },
         {
          40004, 40004, 10, 10, 10, 10, 7, 50, 150, 100, 30, 0, 0, 0, 5197, 5197, 47, 40004, 40004, 10, 10, 10, 10,
          7, 50, 150, 100, 30, 0, 0, 0, 5197, 5197, 47, 40004, 40004, 10, 10, 10, 10, 7, 50, 150, 100, 30, 0, 0, 0,
          5197, 5197, 7, 1084641772, 1084641772, 1084641772, 1084641772, 1083179008, 1083179008, 1083179008,
          1083179008, 1083179008, 1083179008, 1083179008, 1083179008, 1083179008, 1083179008, 1083179008, 1083179008,
          1083179008, 1083179008, 0, 0, 0, 0, 64, 1083179008, 1083179008, 1083179008, 0, 0, 0, 0, 64, 1083179008,
          1083179008, 1083179008, 0, 0, 0, 0, 64, 1083179008}},
        {"weapons on the second set, items tried on",
         [](SRecordedWorld& w)
         {
             CRecordedHero* hero = w.AddHero();
             w.Wear(w.Weapon(u"RecordedSword", ARTIFACT_SUBTYPE_SWORD, 12, 30, 130, 18), EQUIP_SLOT_WEAPON1);
             w.Wear(w.Weapon(u"RecordedRifle", ARTIFACT_SUBTYPE_RIFLE, 21, 44, 80, 0), EQUIP_SLOT_WEAPON2);
             // Makes the rifle set the active one, so set 0 and mode 0 must follow this flag and
             // not simply take the first set.
             hero->m_FirstWeaponSet = false;
             w.Mod(PROPERTY_MELEE_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 0.35f);
             w.Mod(PROPERTY_RANGED_DAMAGE, MODIFIER_PRIORITY_BONUS_PERCENT, 17.5f);
             w.Mod(PROPERTY_MARKSMAN_DAMAGE_BONUS, MODIFIER_PRIORITY_BASE_FIX, 25.0f);
             w.Mod(PROPERTY_POISON_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 1.9f);
             CArtifact* better = w.Weapon(u"RecordedSword2", ARTIFACT_SUBTYPE_SWORD, 15, 33, 150, 22);
             // This modifier belongs to the item, so it counts just while the sword is tried on.
             // The maximum becomes 33.35 * 1.11, rounded to 37, plus 1.9 poison, and the minimum
             // 17 plus 1.9, packed as 380018.
             AddRecordedModifier(better, SIDHolder(EID_REWARD, 9010), PROPERTY_DAMAGE,
                                 MODIFIER_PRIORITY_BONUS_PERCENT, 11.0f);
             // Each weapon's sheet shows the set its slot belongs to, so the sword appears with
             // first-set figures although the rifle is active. The ring belongs to no set, and its
             // sheet shows the active one.
             w.tried = {{better, EQUIP_SLOT_WEAPON1},
                        {w.Weapon(u"RecordedPistol", ARTIFACT_SUBTYPE_PISTOL, 9, 19, 220, 0), EQUIP_SLOT_WEAPON2},
                        {w.Ring(4), EQUIP_SLOT_RING1}};
         },
         {
          530026, 530026, 10, 10, 10, 10, 10, 50, 150, 100, 30, 0, 0, 0, 33935, 33935, 10, 310013, 310013, 10, 10,
          10, 10, 10, 50, 150, 100, 30, 0, 0, 0, 31258, 31258, 46, 530026, 530026, 10, 10, 10, 10, 10, 50, 150, 100,
          30, 0, 0, 0, 33935, 33935, 10, 380018, 380018, 10, 10, 10, 10, 10, 50, 150, 100, 30, 0, 0, 0, 45517, 45517,
          54, 230012, 230012, 10, 10, 10, 10, 10, 50, 150, 100, 30, 0, 0, 0, 42504, 42504, 10, 530026, 530026, 10,
          10, 10, 10, 14, 50, 150, 100, 30, 0, 0, 0, 33935, 33935, 14, 1106907495, 1107803766, 1107803766,
          1107803766, 1104622387, 1113037210, 1104622387, 1113037210, 1096705638, 1107243827, 1096705638, 1107243827,
          1104622387, 1113037210, 1104622387, 1113037210, 1104622387, 1113037210, 25, 52, 31, 65, 1, 1115815936, 32,
          1072902963, 1096705638, 1107243827, 12, 30, 12, 30, 1, 1106247680, 32, 1072902963, 1104622387, 1113037210,
          25, 52, 31, 65, 1, 1115815936, 32, 1072902963}},
        {"skills: a cooldown, and a precast preview that reorders the hero's own modifiers",
         [](SRecordedWorld& w)
         {
             CRecordedHero* hero = w.AddHero();
             C2Skill* fireball = AddTestFireball(w.battle, u"recordedfireball", new CRecordedFireDamage());
             // In milliseconds, added to the cooldown of 2 seconds: one cast per 2.5 seconds, a
             // rate of 0.4. The fireball's 40.6 then gives 40.6 * 0.4 * 1.05 = 17.052 per second.
             fireball->castTime = 500;
             C2Skill* hasty = w.battle.AddSkill(u"recordedhaste");
             // The skill deals no damage itself, so its slot shows 0, but its precast effect
             // speeds up the attack in slot 1: 16 * 1.1 * 1.3 * 1.05 = 24.024 per second.
             auto* precast = new CModifierAction();
             precast->modifier.property = PROPERTY_ATTACK_RATE;
             precast->modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
             precast->modifier.value = 30.0f;
             hasty->precastAction.action = precast;
             w.battle.Learn(hero, fireball);
             w.battle.Learn(hero, hasty);
             // Set 1 (melee): the precast skill, then a basic attack; set 2: the fireball.
             hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(hasty->id)}, 1);
             hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(fireball->id)}, 2);
             // The hero's own 0.6 sums to nothing before 2^24 and back, but to
             // 0.6 once the preview has moved it behind them: 10-20 becomes 11-21.
             AddRecordedModifier(hero, SIDHolder(EID_SOLDIER, hero->id), PROPERTY_DAMAGE, MODIFIER_PRIORITY_BASE_FIX,
                                 0.6f);
             // At 2^24 neighbouring floats are 2 apart, so adding 0.6 is rounded away. This pair
             // must follow the 0.6 and stay in this order, or the sum would not depend on the
             // reordering.
             w.Mod(PROPERTY_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 16777216.0f);
             w.Mod(PROPERTY_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, -16777216.0f);
             w.Mod(PROPERTY_FIRE_DAMAGE, MODIFIER_PRIORITY_BONUS_PERCENT, 10.0f);
         },
         {
          0, 200010, 10, 10, 10, 10, 7, 50, 150, 100, 30, 0, 0, 0, 0, 24023, 47, 0, 210011, 10, 10, 10, 10, 7, 50,
          150, 100, 30, 0, 0, 0, 0, 24023, 47, 400040, 100007, 10, 10, 10, 10, 7, 50, 150, 100, 30, 0, 0, 0, 17052,
          9817, 7, 1103114534, 1092424827, 0, 1103114534, 0, 0, 1093664768, 1101529088, 0, 0, 1093664768, 1101529088,
          1109550694, 1109550694, 1088421888, 1092616192, 1093664768, 1101529088, 11, 21, 11, 21, 1, 1101529088,
          1093664768, 1101529088, 11, 21, 11, 21, 1, 1101529088, 1088421888, 1092616192, 7, 10, 7, 10, 1, 1092616192}},
        {"companion with a damage factor",
         [](SRecordedWorld& w)
         {
             // At level 4 the factor is 55 + 3.3 * 4 = 68.2 percent, so the ice damage of 2.25
             // comes out as 1.5345. It is the one entry in the companion's list, and the damage
             // range stays 0-0.
             C2ConstArray::SetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_BASE, 55.0f);
             C2ConstArray::SetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_PER_LEVEL, 3.3f);
             auto* companion = new CRecordedCompanion(w.battle);
             // AddHero would make an ordinary hero, so this row places its unit and sets the hero
             // member itself, before the first Mod call needs it.
             w.hero = w.battle.PlaceHero(companion, w.own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
             SRecordedWorld::Basics(companion->GetOwnSoldierProperties());
             companion->m_Level = 4;
             w.Mod(PROPERTY_DAMAGE, MODIFIER_PRIORITY_BONUS_FIX, 0.45f);
             w.Mod(PROPERTY_ICE_DAMAGE, MODIFIER_PRIORITY_BASE_FIX, 2.25f);
         },
         {
          10001, 10001, 10, 10, 10, 10, 50, 0, 190, 0, 30, 0, 0, 0, 1772, 1772, 90, 10001, 10001, 10, 10, 10, 10, 50,
          0, 190, 0, 30, 0, 0, 0, 1772, 1772, 90, 10001, 10001, 10, 10, 10, 10, 50, 0, 190, 0, 30, 0, 0, 0, 1772,
          1772, 50, 1071832137, 1071832137, 1071832137, 1071832137, 1069836927, 1069836927, 1069836927, 1069836927,
          1069836927, 1069836927, 1069836927, 1069836927, 1069836927, 1069836927, 1069836927, 1069836927, 1069836927,
          1069836927, 0, 0, 0, 0, 8, 1069836927, 1069836927, 1069836927, 0, 0, 0, 0, 8, 1069836927, 1069836927,
          1069836927, 0, 0, 0, 0, 8, 1069836927}},
    };
    return cases;
}

TEST(HeroStatisticsRecorded, ThePassGivesTheRecordedValuesBitForBit)
{
    // The companion row sets two tuning constants; later tests get theirs back.
    const float factorBase = C2ConstArray::GetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_BASE);
    const float factorPerLevel = C2ConstArray::GetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_PER_LEVEL);
    for (const SRecordedCase& c : RecordedCases())
    {
        // Adds the row's name to each failure reported inside the loop.
        SCOPED_TRACE(c.name);
        // A new world per row, so no modifier, item or reordered list carries over to the next.
        SRecordedWorld world;
        c.build(world);
        ASSERT_NE(world.hero, nullptr);
        const auto got = RecordedRun(world);
        // The results as text in the table's own format, printed if the number of values differs.
        std::string values;
        for (const auto& [label, value] : got)
            values += std::to_string(value) + ", ";
        // With different lengths the indexes no longer refer to the same calls, and the loop below
        // could read past the recorded list. The row fails as a whole and the remaining rows still
        // run.
        if (got.size() != c.expected.size())
        {
            ADD_FAILURE() << got.size() << " values, " << c.expected.size() << " recorded: {" << values << "}";
            continue;
        }
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].second, c.expected[i]) << got[i].first;
    }
    C2ConstArray::SetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_BASE, factorBase);
    C2ConstArray::SetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_PER_LEVEL, factorPerLevel);
}
} // namespace
