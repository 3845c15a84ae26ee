// The item tooltip's comparison, run per hovered item per frame: the
// statistics with an item tried on in a slot, against the plain statistics
// of the same hero in the same run. The hero wears eleven items, carries
// forty modifiers and has a live magic pool to update.
#include "app/main/CMainCore.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "skills/C2Modifier.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <benchmark/benchmark.h>

namespace
{
// Sets up one hero with a full statistics load and times two calls on it: the plain statistics and
// the same statistics with one more item tried on. The constructor builds the scene in dependency
// order: item definitions first, then the hero, worn items, modifiers and a final reapply. Both
// benchmarks build their own scene before the timed loop, so setup cost stays out of the figures
// and the two inputs are equal.
struct SHeroStatBenchScene
{
    CBattleFixture battle;
    CHero* hero = nullptr;
    CArtifact* tried = nullptr;

    SHeroStatBenchScene()
    {
        auto* definitions = new CArtifactPropertiesMap();
        const EArtifactSubType kinds[CHero::kEquipmentSlotCount] = {
            ARTIFACT_SUBTYPE_SWORD, ARTIFACT_SUBTYPE_PISTOL, ARTIFACT_SUBTYPE_HELMET, ARTIFACT_SUBTYPE_AMULET,
            ARTIFACT_SUBTYPE_ARMOR, ARTIFACT_SUBTYPE_GLOVES, ARTIFACT_SUBTYPE_BOOTS,  ARTIFACT_SUBTYPE_CAPE,
            ARTIFACT_SUBTYPE_BELT,  ARTIFACT_SUBTYPE_TROPHY, ARTIFACT_SUBTYPE_RING,   ARTIFACT_SUBTYPE_RING};
        uint32_t ids[CHero::kEquipmentSlotCount] = {};
        for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount; ++slot)
        {
            // The last letter follows the slot, so the names differ: slot 0 gives Bencha, slot 11
            // gives Benchl.
            const char16_t name[] = {u'B', u'e', u'n', u'c', u'h', static_cast<char16_t>(u'a' + slot), 0};
            SArtifactProperties* definition = definitions->CreateDefinition(C2String(name));
            definition->subType = kinds[slot];
            // Has to agree with the subtype table above: slot 3 is the amulet, 10 and 11 are
            // rings, 0 and 1 weapons, and the rest count as armor.
            definition->type = slot == 3 ? ARTIFACT_TYPE_AMULET
                                         : (slot >= 10 ? ARTIFACT_TYPE_RING
                                                       : (slot <= 1 ? ARTIFACT_TYPE_WEAPON : ARTIFACT_TYPE_ARMOR));
            ids[slot] = definition->id;
        }
        // Items are created below from a bare id, so the map holding their definitions is
        // installed first.
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(0, 0, 0));
        // Stops one short of the slot count, which leaves the last ring slot empty.
        for (int32_t slot = 0; slot < CHero::kEquipmentSlotCount - 1; ++slot)
        {
            CArtifact* item = CArtifact::Create(ids[slot]);
            item->equipped = true;
            hero->SetEquipment(slot, item);
        }
        // Shares its definition with the sword worn in slot 0 but is a separate item, and it is
        // never passed to SetEquipment.
        tried = CArtifact::Create(ids[0]);
        auto* component = static_cast<CComponent_Modifier*>(hero->CreateComponent(COMPONENT_MODIFIER));
        const EProperty properties[8] = {PROPERTY_HITPOINTS, PROPERTY_DEFENSE, PROPERTY_ATTACK_RATE,
                                         PROPERTY_DODGE,     PROPERTY_BODY,    PROPERTY_CRITICAL_HIT,
                                         PROPERTY_MANA,      PROPERTY_POISON_RESISTANCE};
        for (int32_t i = 0; i < 40; ++i)
        {
            C2Modifier modifier;
            // Group, property and value cycle at different lengths. For i = 13 that is group 1,
            // PROPERTY_CRITICAL_HIT and value 2. Each property occurs five times, with the same
            // value but spread over the three groups.
            modifier.priorityGroup = static_cast<EModifierPriorityGroup>(i % 3);
            modifier.property = properties[i % 8];
            modifier.value = 1.0f + static_cast<float>(i % 4);
            component->AddModifier(SIDHolder(EID_SPELL, 900 + static_cast<uint32_t>(i)), modifier);
        }
        // Comes last, when the worn items and all forty modifiers are in place.
        hero->ReapplyItemModifiers();
    }
};

void BM_HeroComputeStatValues(benchmark::State& state)
{
    SHeroStatBenchScene scene;
    A2Array<int32_t> out;
    for (auto _ : state)
    {
        scene.hero->ComputeStatValues(out, 1);
        // Uses the result, so the compiler can't treat it as unneeded.
        benchmark::DoNotOptimize(out.GetCount());
    }
}
BENCHMARK(BM_HeroComputeStatValues)->Unit(benchmark::kMicrosecond);

void BM_HeroComputeStatValuesWithItem(benchmark::State& state)
{
    SHeroStatBenchScene scene;
    A2Array<int32_t> out;
    for (auto _ : state)
    {
        scene.hero->ComputeStatValuesWithItem(out, scene.tried, EQUIP_SLOT_WEAPON1);
        benchmark::DoNotOptimize(out.GetCount());
    }
}
BENCHMARK(BM_HeroComputeStatValuesWithItem)->Unit(benchmark::kMicrosecond);
} // namespace
