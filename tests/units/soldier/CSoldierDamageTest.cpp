#include "app/core/CCoreThreadInterchangeData.h"
#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "skills/C2Modifier.h"
#include "skills/SActionContext.h"
#include "units/components/CComponent_Loot.h"
#include "units/components/CComponent_Modifier.h"
#include "units/players/CPlayer.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace
{
TEST(SoldierDamageExperience, ScalesWithTheLevelDifference)
{
    struct Case
    {
        int32_t difference;
        int32_t expected;
    };
    // Half the value at 5 levels below the hero, 1.5 times at 5 or more above, nothing below -5.
    const Case cases[] = {{-6, 0}, {-5, 50}, {0, 100}, {5, 150}, {9, 150}};
    for (const Case& c : cases)
        EXPECT_EQ(CSoldier::GetKillExperience(100, c.difference), c.expected) << c.difference;
}

TEST(BattleServicesNearest, RadiusWithUnitRadiusAndTies)
{
    CBattleFixture battle;
    CPlayer* first = battle.AddPlayer();
    CPlayer* second = battle.AddPlayer();
    CSoldier* covering = battle.AddSoldier(first, D3DXVECTOR3(105.0f, 100.0f, 0.0f));
    A2Array<CSoldier*> found;
    // Radius 0: only the unit's own radius reaches the point.
    EXPECT_EQ(battle.Battle()->FindNearestSoldier(D3DXVECTOR2(100.0f, 100.0f), 0.0f, nullptr, 0, found, true,
                                                  nullptr, 0.0f, 0.0f),
              covering);
    found.Clear();
    EXPECT_EQ(battle.Battle()->FindNearestSoldier(D3DXVECTOR2(100.0f, 100.0f), 0.0f, nullptr, 0, found, false,
                                                  nullptr, 0.0f, 0.0f),
              nullptr);
    // Ties: the first in player order wins.
    CSoldier* tie = battle.AddSoldier(second, D3DXVECTOR3(95.0f, 100.0f, 0.0f));
    found.Clear();
    EXPECT_EQ(battle.Battle()->FindNearestSoldier(D3DXVECTOR2(100.0f, 100.0f), 20.0f, nullptr, 0, found, false,
                                                  nullptr, 0.0f, 0.0f),
              covering);
    EXPECT_EQ(found.GetCount(), 2);
    (void)tie;
}

TEST(BattleServicesModels, SetReplacesAndFinds)
{
    CBattleFixture battle;
    auto* first = new CAnimActor::AnimationSet();
    battle.Battle()->SetModelAnimations(7, first);
    EXPECT_EQ(battle.Battle()->FindModelAnimations(7), first);
    auto* second = new CAnimActor::AnimationSet();
    battle.Battle()->SetModelAnimations(7, second); // the first is deleted (checked under ASan)
    EXPECT_EQ(battle.Battle()->FindModelAnimations(7), second);
    EXPECT_EQ(battle.Battle()->FindModelAnimations(8), nullptr);
}
} // namespace

namespace
{
void AddDamageModifier(CSoldier* soldier, EProperty property, float value, uint32_t source)
{
    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    modifier.property = property;
    modifier.value = value;
    static_cast<CComponent_Modifier*>(soldier->CreateComponent(COMPONENT_MODIFIER))
        ->AddModifier(SIDHolder(EID_REWARD, source), modifier);
}

A2Array<SDamage> DamageOf(EDamageType type, float amount)
{
    A2Array<SDamage> list;
    SDamage entry;
    entry.type = type;
    entry.value = amount;
    list.Add(entry);
    return list;
}

// A victim of 1000 hit points facing +x at (500, 500) and its attacker 50 behind it.
struct SDamageScene
{
    SDamageScene()
    {
        battle.BecomeRealmMaster({1});
        CPlayer* a = battle.AddPlayer();
        CPlayer* b = battle.AddPlayer();
        CBattleFixture::MakeEnemies(a, b);
        CBattleFixture::SSoldierOptions options;
        options.typeName = u"attacker";
        attacker = battle.AddSoldier(a, D3DXVECTOR3(450.0f, 500.0f, 0.0f), options);
        options.typeName = u"victim";
        victim = battle.AddSoldier(b, D3DXVECTOR3(500.0f, 500.0f, 0.0f), options);
        victim->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        victim->SetBaseMaxHealth(1000);
        victim->SetHealth(1000.0f);
        victim->SetActivated(true);
    }
    // The attacker placed 50 away at the angle (degrees) off the victim's facing.
    void PlaceAttackerAt(float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        attacker->SetPosition(D3DXVECTOR3(500.0f + 50.0f * std::cos(radians), 500.0f + 50.0f * std::sin(radians), 0.0f));
    }
    CBattleFixture battle;
    CSoldier* attacker = nullptr;
    CSoldier* victim = nullptr;
};

TEST(SoldierDamage, ResistancesPiercingFrontVulnerabilityReduction)
{
    struct Case
    {
        const char* name;
        EDamageType type;
        std::function<void(SDamageScene&)> setup;
        float factor;
        float taken;
    };
    const Case cases[] = {
        {"fire against 50 pierced 40", DAMAGE_TYPE_FIRE,
         [](SDamageScene& s) {
             s.victim->SetResistance(DAMAGE_TYPE_FIRE, 50);
             AddDamageModifier(s.attacker, PROPERTY_ARMOR_PIERCING, 40.0f, 1);
         },
         0.0f, 70.0f},
        {"fire against 50 pierced 150", DAMAGE_TYPE_FIRE,
         [](SDamageScene& s) {
             s.victim->SetResistance(DAMAGE_TYPE_FIRE, 50);
             AddDamageModifier(s.attacker, PROPERTY_ARMOR_PIERCING, 150.0f, 1);
         },
         0.0f, 100.0f},
        {"physical against -20 is not pierced", DAMAGE_TYPE_PHYSICAL,
         [](SDamageScene& s) {
             s.victim->SetResistance(DAMAGE_TYPE_PHYSICAL, -20);
             AddDamageModifier(s.attacker, PROPERTY_ARMOR_PIERCING, 40.0f, 1);
         },
         0.0f, 120.0f},
        {"front resistance, attacker 40 degrees off", DAMAGE_TYPE_PHYSICAL,
         [](SDamageScene& s) {
             AddDamageModifier(s.victim, PROPERTY_FRONT_FULL_RESISTANCE, 100.0f, 1);
             s.PlaceAttackerAt(40.0f);
         },
         0.0f, 0.0f},
        {"front resistance, attacker 50 degrees off", DAMAGE_TYPE_PHYSICAL,
         [](SDamageScene& s) {
             AddDamageModifier(s.victim, PROPERTY_FRONT_FULL_RESISTANCE, 100.0f, 1);
             s.PlaceAttackerAt(50.0f);
         },
         0.0f, 100.0f},
        {"vulnerability 50", DAMAGE_TYPE_PHYSICAL,
         [](SDamageScene& s) { AddDamageModifier(s.victim, PROPERTY_VULNERABILITY, 50.0f, 1); }, 0.0f, 150.0f},
        {"reduction 30 at factor 0.5", DAMAGE_TYPE_PHYSICAL,
         [](SDamageScene& s) { AddDamageModifier(s.victim, PROPERTY_DAMAGE_REDUCTION, 30.0f, 1); }, 0.5f, 85.0f},
        {"reduction 30 at factor 0", DAMAGE_TYPE_PHYSICAL,
         [](SDamageScene& s) { AddDamageModifier(s.victim, PROPERTY_DAMAGE_REDUCTION, 30.0f, 1); }, 0.0f, 70.0f},
    };
    for (const Case& c : cases)
    {
        SDamageScene scene;
        c.setup(scene);
        const float taken =
            scene.victim->ApplyDamage(DamageOf(c.type, 100.0f), scene.attacker, true, true, 3, nullptr, 0, c.factor);
        EXPECT_NEAR(taken, c.taken, 1e-3f) << c.name;
        EXPECT_NEAR(scene.victim->GetHealth(), 1000.0f - c.taken, 1e-3f) << c.name;
    }
}

TEST(SoldierDamage, ShieldFirst)
{
    SDamageScene scene;
    scene.victim->SetShieldHealth(30.0f);
    EXPECT_FLOAT_EQ(scene.victim->ApplyDamage(DamageOf(DAMAGE_TYPE_PHYSICAL, 50.0f), scene.attacker, true, true, 3,
                                              nullptr, 0, 0.0f),
                    20.0f);
    EXPECT_FLOAT_EQ(scene.victim->GetShieldHealth(), 0.0f);
    EXPECT_FLOAT_EQ(scene.victim->GetHealth(), 980.0f);
}

TEST(SoldierDamage, RefusedHitsChangeNothing)
{
    struct Case
    {
        const char* name;
        std::function<void(SDamageScene&)> setup;
    };
    const Case cases[] = {
        {"invulnerable victim", [](SDamageScene& s) { s.victim->SetSoldierFlag(SOLDIERFLAG_INVULNERABLE, true, -1.0f, true); }},
        {"ghost attacker", [](SDamageScene& s) { s.attacker->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, true); }},
        {"victim not appeared", [](SDamageScene& s) { s.victim->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, true); }},
    };
    for (const Case& c : cases)
    {
        SDamageScene scene;
        c.setup(scene);
        scene.battle.TakeSent();
        EXPECT_EQ(scene.victim->ApplyDamage(DamageOf(DAMAGE_TYPE_PHYSICAL, 100.0f), scene.attacker, true, true, 3,
                                            nullptr, 0, 0.0f),
                  0.0f)
            << c.name;
        EXPECT_FLOAT_EQ(scene.victim->GetHealth(), 1000.0f) << c.name;
        EXPECT_EQ(scene.victim->GetLastDamage(), 0.0f) << c.name << ": no last damage";
    }
}

TEST(SoldierDamage, UnkillableKeepsOnePoint)
{
    SDamageScene scene;
    scene.victim->SetHealth(100.0f);
    scene.victim->SetSoldierFlag(SOLDIERFLAG_UNKILLABLE, true, -1.0f, true);
    scene.victim->ApplyDamage(DamageOf(DAMAGE_TYPE_PHYSICAL, 100.0f), scene.attacker, true, true, 3, nullptr, 0, 0.0f);
    EXPECT_FLOAT_EQ(scene.victim->GetHealth(), 1.0f);
    EXPECT_TRUE(scene.victim->IsAlive());
}

TEST(SoldierDamage, FractionsOfShownNumbersAddUp)
{
    SDamageScene scene;
    C2Options* options = C2Options::GetInstance();
    const bool savedShown = options->FloatingBattleText;
    options->FloatingBattleText = true;
    const CFloatingTextManager* texts = scene.battle.Battle()->GetFloatingTexts();
    ASSERT_NE(texts, nullptr);
    struct Hit
    {
        float remainder;
        int32_t numbersShown;
    };
    // Only the fourth hit completes a whole point.
    const Hit hits[] = {{0.3f, 0}, {0.6f, 0}, {0.9f, 0}, {0.2f, 1}, {0.5f, 1}};
    for (const Hit& hit : hits)
    {
        scene.victim->ApplyDamage(DamageOf(DAMAGE_TYPE_PHYSICAL, 0.3f), scene.attacker, true, true, 3, nullptr, 0,
                                  0.0f);
        EXPECT_NEAR(scene.victim->GetTextRemainder(), hit.remainder, 1e-4f);
        EXPECT_EQ(texts->GetTexts().GetCount(), hit.numbersShown) << hit.remainder;
    }
    ASSERT_EQ(texts->GetTexts().GetCount(), 1);
    EXPECT_TRUE(texts->GetTexts()[0].Text.Equals(u"1"));
    options->FloatingBattleText = savedShown;
}

// A death drops the carried loot at the type's level. With no player hero
// to receive it nothing reaches the ground; the drop shows in the list
// emptied and in its one potion roll on the campaign stream.
TEST(SoldierDeath, DropsItsCarriedLoot)
{
    struct Case
    {
        const char* what;
        bool carriesLoot;
        int32_t extraDraws;
    };
    const Case cases[] = {{"without a loot component", false, 0}, {"with one entry", true, 1}};
    uint32_t plainDraws = 0;
    for (const Case& c : cases)
    {
        SDamageScene scene;
        CComponent_Loot* loot = nullptr;
        if (c.carriesLoot)
        {
            loot = static_cast<CComponent_Loot*>(scene.victim->CreateComponent(COMPONENT_LOOT));
            ASSERT_NE(loot, nullptr);
            A2Array<SLootItem> items;
            items.Add(SLootItem{LOOT_GOLD, 25, 0, 0, 0});
            loot->SetItems(items);
        }
        C2RandomGenerator* random = CMainCore::GetInstance(true)->GetRandomGenerator();
        random->SetPosition(RG_CAMPAIGN, 0);
        scene.victim->ApplyDamage(DamageOf(DAMAGE_TYPE_PHYSICAL, 5000.0f), scene.attacker, true, true, 3, nullptr, 0,
                                  0.0f);
        ASSERT_FALSE(scene.victim->IsAlive()) << c.what;
        const uint32_t draws = random->GetPosition(RG_CAMPAIGN);
        if (!c.carriesLoot)
        {
            plainDraws = draws;
            continue;
        }
        EXPECT_EQ(draws, plainDraws + static_cast<uint32_t>(c.extraDraws)) << c.what;
        EXPECT_EQ(loot->GetItems().GetCount(), 0) << c.what;
        EXPECT_EQ(loot->GetLootLevel(), 1) << "the victim type's level";
    }
}

TEST(SoldierHealing, ReductionAndFullHealth)
{
    SDamageScene scene;
    scene.victim->SetHealth(500.0f);
    AddDamageModifier(scene.victim, PROPERTY_HEAL_REDUCTION, 20.0f, 1);
    EXPECT_FLOAT_EQ(scene.victim->Heal(50.0f, scene.victim, true), 30.0f);
    EXPECT_FLOAT_EQ(scene.victim->GetHealth(), 530.0f);
    scene.victim->SetHealth(1000.0f);
    EXPECT_FLOAT_EQ(scene.victim->Heal(50.0f, scene.victim, true), 0.0f) << "at full health";
}

void DropDeathKindRenderCommand(CCoreThreadInterchangeData* command) { delete command; }

// Opens the last-damage record and the death kind to the test.
class CDyingSoldier : public CSoldier
{
public:
    explicit CDyingSoldier(CSoldierProperties* type) : CSoldier(type) {}
    void SetLastHit(EDamageType type, bool critical, bool forced, int32_t bonus)
    {
        lastDamageType = type;
        lastDamageCritical = critical;
        forceSpecialDeath = forced;
        specialDeathBonus = bonus;
    }
    void SetDeathKind(int32_t kind) { deathKind = kind; }
};

TEST(SoldierDeathKind, ChosenByTheLastHitAndTheType)
{
    struct Case
    {
        const char* name;
        EDamageType type;
        bool critical;
        bool forced;
        bool frozen;
        std::vector<int32_t> disabled;
        int32_t set;
        int32_t expected;
        bool noBlood = false;
    };
    // A bonus of -100 keeps the elemental roll from ever passing.
    const Case cases[] = {
        {"physical, roll above the chance", DAMAGE_TYPE_PHYSICAL, false, false, false, {}, 0, 2},
        {"critical", DAMAGE_TYPE_PHYSICAL, true, false, false, {}, 0, 8},
        {"critical, no blood", DAMAGE_TYPE_PHYSICAL, true, false, false, {}, 0, 5, true},
        {"anim and physics disabled", DAMAGE_TYPE_PHYSICAL, false, false, false, {1, 2}, 0, 8},
        {"anim, physics and splatter disabled", DAMAGE_TYPE_PHYSICAL, false, false, false, {1, 2, 8}, 0, 3},
        {"fire, forced special", DAMAGE_TYPE_FIRE, false, true, false, {}, 0, 3},
        {"frozen", DAMAGE_TYPE_PHYSICAL, false, false, true, {}, 0, 4},
        {"frozen, ice disabled", DAMAGE_TYPE_PHYSICAL, false, false, true, {4}, 0, 2},
        {"a set kind stays", DAMAGE_TYPE_FIRE, false, true, false, {}, 6, 6},
    };
    for (const Case& c : cases)
    {
        CBattleFixture battle;
        CSoldierProperties& type = battle.SoldierType(u"dying");
        for (int32_t kind : c.disabled)
            type.disabledhalaltypes.Add(static_cast<EHalalType>(kind));
        CDyingSoldier soldier(&type);
        soldier.SetLastHit(c.type, c.critical, c.forced, -100);
        soldier.SetDeathKind(c.set);
        if (c.frozen)
            soldier.SetSoldierFlag(SOLDIERFLAG_FREEZE, true, -1.0f, true);
        // The player's settings are read from, and may be written to, a store in a
        // folder of the test's own, never the user's.
        std::optional<TempFolder> folder;
        std::optional<ScopedRegistryFile> registry;
        if (c.noBlood)
        {
            folder.emplace();
            registry.emplace(*folder);
            C2Options::SetRenderCommandSink(&DropDeathKindRenderCommand);
            DeleteOptionsInstance();
            C2Options::GetInstance()->NoBlood = true;
        }
        EXPECT_EQ(soldier.ChooseDeathKind(nullptr), c.expected) << c.name;
        if (c.noBlood)
        {
            DeleteOptionsInstance();
            C2Options::SetRenderCommandSink(nullptr);
        }
    }
}
} // namespace

namespace
{
// A soldier brought back on the host loses the states it fell with, but not
// its place on the map: it stands where it fell, can be struck and does not
// walk out along its facing as a soldier entering the battle does.
TEST(SoldierResurrection, TheHostClearsTheFlagsButTheSoldierStaysAppearedWhereItFell)
{
    struct Case
    {
        const char* what;
        bool hero;
    };
    for (const Case& c : {Case{"a hero", true}, Case{"a soldier", false}})
    {
        CBattleFixture battle;
        CPlayer* own = battle.AddPlayer();
        const D3DXVECTOR3 at(200.0f, 200.0f, 0.0f);
        CSoldier* unit = c.hero ? static_cast<CSoldier*>(battle.AddHero(own, at)) : battle.AddMelee(own, at);
        ASSERT_NE(unit, nullptr) << c.what;
        unit->SetDirection(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
        ASSERT_TRUE(unit->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED)) << c.what;
        unit->SetSoldierFlag(SOLDIERFLAG_STUNNED, true, -1.0f, true);
        unit->Die(nullptr, 0);
        ASSERT_FALSE(unit->IsAlive()) << c.what;
        unit->Resurrect();
        EXPECT_TRUE(unit->IsAlive()) << c.what;
        EXPECT_FALSE(unit->HasSoldierFlag(SOLDIERFLAG_STUNNED)) << c.what;
        EXPECT_TRUE(unit->HasSoldierFlag(SOLDIERFLAG_HASAPPEARED)) << c.what;
        for (int32_t frame = 0; frame < 120; ++frame)
            battle.RunUnitFrame(16.0f);
        EXPECT_FLOAT_EQ(unit->GetPosition().x, at.x) << c.what;
        EXPECT_FLOAT_EQ(unit->GetPosition().y, at.y) << c.what;
        EXPECT_EQ(unit->GetDirectMoveDirection().x, 0.0f) << c.what;
        EXPECT_EQ(unit->GetDirectMoveDirection().y, 0.0f) << c.what;
    }
}
} // namespace
