// The entity registry's stored form as a save brings it: soldiers, heroes and
// companions, players and artifacts. The first byte chooses the archive
// version (its value modulo 4: the current one, 605, 523, 518); the rest is
// the form. A load that fails leaves an empty registry; a load that succeeds
// stores, loads again and stores to the same bytes, and every loaded object
// is listed under its own id.
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "items/CArtifact.h"
#include "tests/fuzz/FuzzArchive.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
const uint32_t kEntityRegistryVersions[4] = {C2Archive::CurrentVersion, 605, 523, 518};

void EntityRegistryRequire(bool condition)
{
    if (!condition)
        std::abort();
}

void EntityRegistryCheck(const CEntityManager& manager)
{
    for (const auto& [id, soldier] : manager.m_Soldiers)
    {
        EntityRegistryRequire(soldier != nullptr && soldier->id == id && soldier->kind == EID_SOLDIER);
        EntityRegistryRequire(CActor::FindActor(SIDHolder(EID_SOLDIER, id)) == soldier);
    }
    for (const auto& [id, hero] : manager.m_Heroes)
    {
        EntityRegistryRequire(manager.GetSoldier(id) == hero);
        // A hero works on its own copies of the shared unit records.
        EntityRegistryRequire(hero->GetUnitProperties() == &hero->GetOwnUnitProperties());
        EntityRegistryRequire(hero->GetSoldierProperties() == &hero->GetOwnSoldierProperties());
        EntityRegistryRequire(hero->GetLevel() >= 1 && hero->GetLevel() <= CHero::kHeroLevelCap);
    }
    for (const auto& [id, player] : manager.m_Players)
        EntityRegistryRequire(player != nullptr && player->id == id && player->kind == EID_PLAYER);
    for (const auto& [id, artifact] : manager.m_Artifacts)
        EntityRegistryRequire(artifact != nullptr && artifact->id == id && artifact->kind == EID_ARTIFACT);
}

std::vector<uint8_t> EntityRegistryStore(CEntityManager& manager, uint32_t version)
{
    C2Archive out;
    out.SetVersion(version);
    manager.Serialize(out);
    return ArchiveBytes(out);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (C2ConstArray::RegisterGameConstants(), CreateComponentPools(), true);
    (void)ready;
    if (size < 1)
        return 0;
    const uint32_t version = kEntityRegistryVersions[data[0] % 4];
    CIDHolder::ResetIdCounters();
    CEntityManager manager(nullptr);
    {
        C2Archive archive;
        OpenForLoad(archive, data + 1, size - 1, version);
        if (!manager.Serialize(archive))
        {
            EntityRegistryRequire(manager.m_Soldiers.IsEmpty() && manager.m_Players.IsEmpty() &&
                                  manager.m_Artifacts.IsEmpty());
            return 0;
        }
    }
    EntityRegistryCheck(manager);
    // Stored forms are written at the current version.
    const std::vector<uint8_t> first = EntityRegistryStore(manager, C2Archive::CurrentVersion);
    {
        C2Archive again;
        OpenForLoad(again, first.data(), first.size(), C2Archive::CurrentVersion);
        EntityRegistryRequire(manager.Serialize(again) && again.GetRemaining() == 0);
    }
    EntityRegistryCheck(manager);
    EntityRegistryRequire(EntityRegistryStore(manager, C2Archive::CurrentVersion) == first);
    manager.Clear();
    return 0;
}
