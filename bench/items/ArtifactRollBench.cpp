// A rolled item against a plainly created one of the same definition, with
// 500 definitions and 200 enchantments registered (goal: within 5x; target
// under 50 us per rolled item).
#include "app/main/CMainCore.h"
#include "bench/foundation/BenchFolder.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "skills/C2SkillRecordReader.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace
{
// Each definition names ench_(i % 200), so the 200 enchantments are shared: numbers 0 to 99 by
// three definitions, 100 to 199 by two.
constexpr int32_t kDefinitionCount = 500;
constexpr int32_t kEnchantmentCount = 200;

// Read with the same index as kTypes, so entry n of one must belong to entry n of the other, and
// both need the six entries that i % 6 can reach.
const char* const kSubTypes[] = {"Sword", "TwoHandedSword", "Armor", "Helmet", "Ring", "Amulet"};
const char* const kTypes[] = {"Weapon", "Weapon", "Armor", "Armor", "Ring", "Amulet"};
const char* const kEnchantmentTypes[] = {"warrior", "mage", "general"};
const char* const kProperties[] = {"melee_damage", "damage", "hitpoints", "mana", "defense", "alchemy_capacity"};
const char* const kGroups[] = {"bonus_fix", "bonus_percent", "base_fix"};

// The registries of a main core, filled from generated files.
struct SItemWorld
{
    // Both files are written first, then each registry is loaded and handed to the core. The inner
    // blocks matter: leaving one closes its stream, so the text is flushed to disk before Load
    // reads it.
    SItemWorld()
    {
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        {
            std::ofstream out(folder.path + "/artifacts.cfg");
            for (int32_t i = 0; i < kDefinitionCount; ++i)
            {
                // Item 7, for example, has kind 1: a Weapon of subtype TwoHandedSword with Value
                // 17, MinLevel 8 and ench_7.
                const int32_t kind = i % 6;
                out << "A\n{\nName=item_" << i << "\nType=" << kTypes[kind] << "\nSubType=" << kSubTypes[kind]
                    << "\nValue=" << 10 + i << "\nParry=5\nParryMax=15\nDefense=4\nDefenseMax=12\nDamageMin=4\n"
                    << "DamageMax=8\nAttackRate=100\nAlchemyPossible=1\nMinLevel=" << 1 + i % 20
                    << "\nEnchantments=ench_" << i % kEnchantmentCount << "\n}\n";
            }
        }
        {
            std::ofstream out(folder.path + "/enchantments.cfg");
            for (int32_t i = 0; i < kEnchantmentCount; ++i)
            {
                // Property goes by i % 6 while PriorityGroup and Type go by i % 3, so a given
                // property keeps one group: melee_damage comes with bonus_fix each time. Group is
                // the digit i % 7, with a g before it on multiples of five: 10 gives g3, 11 gives
                // 4.
                out << "E\n{\nName=ench_" << i << "\nProperty=" << kProperties[i % 6]
                    << "\nPriorityGroup=" << kGroups[i % 3] << "\nTargetType=" << (i % 4 == 0 ? "item" : "self")
                    << "\nType=" << kEnchantmentTypes[i % 3] << "\nGroup=" << (i % 5 == 0 ? "g" : "")
                    << std::to_string(i % 7) << "\nArtifactType=sword,twohandedsword,armor,helmet,ring,amulet"
                    << "\nMinValue=2,4,7\nMaxValue=3,6,10\nMinCost=10,20,30\nMaxCost=20,30,40"
                    << "\nLevelLimit=1,8,16\nLevelLimitMax=7,15,0\n}\n";
            }
        }
        // The core is a process-wide instance, so only one SItemWorld may exist at a time; Discard
        // reaches the entity manager through the same call.
        CMainCore* core = CMainCore::GetInstance(true);
        core->SetRandomGenerator(new C2RandomGenerator());
        core->SetEntityManager(new CEntityManager(nullptr));
        auto* definitions = new CArtifactPropertiesMap(C2String(folder.Game("artifacts.cfg").c_str()));
        definitions->Load();
        core->SetArtifactPropertiesMap(definitions);
        auto* enchantments = new CArtifactEnchantmentMap(C2String(folder.Game("enchantments.cfg").c_str()));
        enchantments->Load(C2SkillRecordReader());
        core->SetEnchantmentMap(enchantments);
    }
    ~SItemWorld()
    {
        // The core goes before the component pools, the reverse of the constructor. The folder
        // member is destroyed only after this body, so it outlasts both.
        CMainCore::DestroyInstance();
        DestroyComponentPools();
    }
    BenchFolder folder;
};

// Removes the item within the same iteration, so the registry doesn't grow as the run gets longer.
// The removal is timed in both benchmarks and is thus part of both sides of the ratio.
void Discard(CArtifact* item)
{
    CMainCore::GetInstance(true)->GetEntityManager()->DeleteArtifact(item, false, false);
}

void BM_CreateArtifact(benchmark::State& state)
{
    // Built before the loop, so writing and loading the files is not timed.
    SItemWorld world;
    const uint32_t id = HashName(u"item_0");
    for (auto _ : state)
    {
        CArtifact* item = CArtifact::Create(id);
        benchmark::DoNotOptimize(item);
        Discard(item);
    }
}
BENCHMARK(BM_CreateArtifact)->Unit(benchmark::kMicrosecond);

void BM_CreateRolledArtifact(benchmark::State& state)
{
    SItemWorld world;
    const uint32_t id = HashName(u"item_0");
    for (auto _ : state)
    {
        // Uses the same definition as BM_CreateArtifact, a sword naming ench_0, so that the two
        // times differ by the roll and not by the kind of item.
        CArtifact* item = CArtifact::CreateRolled(id, 12, ARTIFACT_RARITY_RARE, -1.0f, -1);
        benchmark::DoNotOptimize(item);
        Discard(item);
    }
}
BENCHMARK(BM_CreateRolledArtifact)->Unit(benchmark::kMicrosecond);

} // namespace
