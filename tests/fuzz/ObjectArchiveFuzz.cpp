// The archive forms of the objects on a map, as saves and peers bring them:
// the first byte chooses a component owner (0), a modifier (1), an actor (2),
// an animated actor (3), a player (4) or a moving unit (5) by its value modulo
// 6, or, for 0xE0 to 0xE3, a soldier at the current version or the older
// versions 605, 523 and 518, or for 0xE4 an animated actor whose loaded
// animation events are then fired, pending event last, or for 0xE5 a caster
// component's spell ids, or for 0xE6 a hero with the entries it keeps from
// its character record; the rest is its form.
// A read stays inside the bytes; what loads without overrun stores and loads
// again without overrun. A hero stores the same bytes again after that.
#include "foundation/C2Archive.h"
#include "foundation/CIDHolder.h"
#include "skills/C2Modifier.h"
#include "tests/fuzz/FuzzArchive.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/components/CComponentOwner.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CAnimActor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
class CThing : public CIDHolder, public CComponentOwner
{
public:
    CThing() : CIDHolder(EID_WORLD) { owningObject = this; }
    void SerializeOwner(C2Archive& archive) { CComponentOwner::Serialize(archive); }
};

template <class T, class Serialize>
void LoadAndStoreAgain(const uint8_t* data, size_t size, Serialize serialize, uint32_t version = C2Archive::CurrentVersion)
{
    std::vector<uint8_t> stored;
    {
        C2Archive archive;
        OpenForLoad(archive, data, size, version);
        T loaded;
        serialize(loaded, archive);
        if (archive.HasOverrun())
            return;
        C2Archive out;
        out.SetVersion(version);
        serialize(loaded, out);
        stored = ArchiveBytes(out);
    }
    // Read back once the first copy is gone: an actor's form naming a live actor is refused.
    C2Archive again;
    OpenForLoad(again, stored.data(), stored.size(), version);
    T reloaded;
    serialize(reloaded, again);
    if (again.HasOverrun() || again.GetRemaining() != 0)
        std::abort();
}

struct SDoor : CActor
{
    SDoor() : CActor(EID_DOOR) {}
};

struct SObstacle : CAnimActor
{
    SObstacle() : CAnimActor(EID_OBSTACLE) {}
};

struct SWalker : CMovingUnitActor
{
    SWalker() : CMovingUnitActor(EID_UNIT_ACTOR) {}
};

// The loaded events belong to the actor: each fires once and is gone, and the
// pending event runs at the end of the action and leaves nothing behind (no
// unit it names exists here, so none answers with a follow-up).
void FireLoadedEvents(const uint8_t* data, size_t size)
{
    C2Archive archive;
    OpenForLoad(archive, data, size, C2Archive::CurrentVersion);
    SObstacle actor;
    actor.Serialize(archive);
    if (archive.HasOverrun())
        return;
    std::vector<int32_t> keys;
    for (int32_t key = -4; key <= 64; ++key)
        if (actor.GetAnimEvent(key) != nullptr)
            keys.push_back(key);
    const int32_t total = actor.GetAnimEventCount();
    for (int32_t key : keys)
    {
        const int32_t before = actor.GetAnimEventCount();
        actor.FireAnimEvent(key);
        if (actor.GetAnimEventCount() != before - 1 || actor.GetAnimEvent(key) != nullptr)
            std::abort();
    }
    if (actor.GetAnimEventCount() != total - static_cast<int32_t>(keys.size()))
        std::abort();
    actor.OnAnimationEnd();
    if (actor.GetPendingEventInfo() != nullptr)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pools = (CreateComponentPools(), true);
    (void)pools;
    if (size < 1)
        return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    constexpr uint8_t kSoldierSelector = 0xE0;
    constexpr uint8_t kEventSelector = 0xE4;
    constexpr uint8_t kCasterSelector = 0xE5;
    constexpr uint8_t kHeroSelector = 0xE6;
    if (selector == kHeroSelector)
    {
        // What a hero loads, kept entries too, it stores again unchanged.
        std::vector<uint8_t> first;
        LoadAndStoreAgain<CHero>(data, size, [&first](CHero& hero, C2Archive& archive) {
            hero.Serialize(archive);
            if (archive.IsStoring())
                first = ArchiveBytes(archive);
        });
        if (!first.empty())
        {
            C2Archive archive;
            OpenForLoad(archive, first.data(), first.size(), C2Archive::CurrentVersion);
            CHero loaded;
            loaded.Serialize(archive);
            C2Archive out;
            out.SetVersion(C2Archive::CurrentVersion);
            loaded.Serialize(out);
            if (archive.HasOverrun() || ArchiveBytes(out) != first)
                std::abort();
        }
        return 0;
    }
    if (selector == kCasterSelector)
    {
        // The ids a caster loads are the ids it stores again.
        C2Archive archive;
        OpenForLoad(archive, data, size, C2Archive::CurrentVersion);
        CComponent_Caster caster;
        caster.Serialize(archive);
        if (archive.HasOverrun())
        {
            if (!caster.GetSpellIds().IsEmpty())
                std::abort();
            return 0;
        }
        // A stored caster writes the ids of its resolved spells; the loaded ids
        // are written the same way here, as no entity manager resolves them.
        C2Archive out;
        out.SetVersion(C2Archive::CurrentVersion);
        const std::vector<uint8_t> stored = [&] {
            out.WriteInt32(caster.GetSpellIds().GetCount());
            for (uint32_t id : caster.GetSpellIds())
                out.WriteInt32(id);
            return ArchiveBytes(out);
        }();
        C2Archive back;
        OpenForLoad(back, stored.data(), stored.size(), C2Archive::CurrentVersion);
        CComponent_Caster reloaded;
        reloaded.Serialize(back);
        if (back.HasOverrun() || back.GetRemaining() != 0 || reloaded.GetSpellIds().GetCount() != caster.GetSpellIds().GetCount())
            std::abort();
        for (int32_t i = 0; i < caster.GetSpellIds().GetCount(); ++i)
            if (reloaded.GetSpellIds()[i] != caster.GetSpellIds()[i])
                std::abort();
        return 0;
    }
    if (selector == kEventSelector)
    {
        FireLoadedEvents(data, size);
        return 0;
    }
    if (selector >= kSoldierSelector && selector < kSoldierSelector + 4)
    {
        const uint32_t versions[4] = {C2Archive::CurrentVersion, 605, 523, 518};
        LoadAndStoreAgain<CSoldier>(
            data, size, [](CSoldier& soldier, C2Archive& archive) { soldier.Serialize(archive); },
            versions[selector - kSoldierSelector]);
        return 0;
    }
    switch (selector % 6)
    {
    case 0:
        LoadAndStoreAgain<CThing>(data, size, [](CThing& owner, C2Archive& archive) { owner.SerializeOwner(archive); });
        break;
    case 1:
        LoadAndStoreAgain<C2Modifier>(data, size, [](C2Modifier& modifier, C2Archive& archive) { modifier.Serialize(archive); });
        break;
    case 2:
        LoadAndStoreAgain<SDoor>(data, size, [](SDoor& actor, C2Archive& archive) { actor.Serialize(archive); });
        break;
    case 3:
        LoadAndStoreAgain<SObstacle>(data, size, [](SObstacle& actor, C2Archive& archive) { actor.Serialize(archive); });
        break;
    case 4:
        LoadAndStoreAgain<CPlayer>(data, size, [](CPlayer& player, C2Archive& archive) { player.Serialize(archive); });
        break;
    default:
        LoadAndStoreAgain<SWalker>(data, size, [](SWalker& unit, C2Archive& archive) { unit.Serialize(archive); });
        break;
    }
    return 0;
}
