// The entity registry under any sequence of operations: creations, players
// taking and losing soldiers, deletions now and queued, registering objects
// made elsewhere, loads of stored forms whose records name chosen ids and
// kinds, and clearing. After every operation each object must be listed once
// under its own id and kind, no link may name a freed object, and no queued
// artifact may be listed; the sanitizers catch what is freed twice.
//
// Input: a sequence of operations, each an operation byte followed by the
// bytes that operation reads (see RegistryOpsRun); the input ends the sequence.
#include "ai/CAISquad.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "items/CArtifact.h"
#include "units/components/CComponentPool.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Decodes the input into operations on one CEntityManager and aborts when a rule is broken.
// Constants, component pools and the property map are built once per process, while each input
// gets reset id counters and a new manager. RegistryOpsRun reads three bytes a step, applies one
// operation through the pick helpers or a form from RegistryOpsForm, then calls RegistryOpsCheck.
// A final clear is checked again, along with the actor registry.
const uint32_t kRegistryOpsGrunt = HashName(u"grunt");
const uint32_t kRegistryOpsKnight = HashName(u"knight");

// Unlike assert, this still stops the run when NDEBUG is defined.
void RegistryOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// The input read front to back; 0 once it is used up.
struct SRegistryOpsInput
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // Lowest byte first: 01 02 00 00 gives 0x0201, or 513. Bytes missing at the end count as zero.
    uint32_t Word()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }
    // A small id most of the time, so that records meet live objects; any id otherwise.
    uint32_t Id()
    {
        const uint8_t choice = Byte();
        // 240 of the 256 choices end here, ten for each id from 0 to 23; choice 25 gives id 1.
        if (choice < 0xF0)
            return choice % 24;
        // 0xF0 to 0xFD give the ids from 0xFFFFFFFF down to 0xFFFFFFF2, at the top of the 32-bit
        // range.
        if (choice < 0xFE)
            return 0xFFFFFFFFu - (choice - 0xF0);
        return Word();
    }
};

void RegistryOpsAddProperties(CSoldierPropertiesMap& properties, uint32_t key, bool hero)
{
    auto* unit = new CUnitProperties();
    unit->ishero = hero;
    auto* soldier = new CSoldierProperties();
    soldier->unit = unit;
    CHeroProperties* heroPart = hero ? new CHeroProperties() : nullptr;
    properties.objects.Set(key, new CUnitSoldierHeroProperties(unit, soldier, heroPart, nullptr));
}

// Null only for an empty map, which also keeps the modulo from dividing by zero. Otherwise choice
// wraps round the count: 7 with three entries gives index 1, the second entry in map order.
template <class T> T* RegistryOpsPick(const A2Map<uint32_t, T*>& map, uint8_t choice)
{
    if (map.IsEmpty())
        return nullptr;
    int32_t index = choice % map.GetCount();
    for (const auto& entry : map)
        if (index-- == 0)
            return entry.second;
    return nullptr;
}

// Callers pass the result straight on, so an empty queue means the registry is handed null.
CArtifact* RegistryOpsPickQueued(const CEntityManager& manager, uint8_t choice)
{
    const auto& queue = manager.m_QueuedArtifacts;
    return queue.IsEmpty() ? nullptr : queue[choice % queue.GetCount()];
}

// A stored registry with no soldiers or players (their forms are not built
// yet) and artifact records with chosen ids and kinds, cut short on request.
std::vector<uint8_t> RegistryOpsForm(SRegistryOpsInput& in, uint8_t shape)
{
    // The low part of shape sets 0 to 4 records and its top bit asks for a cut: 0x83 is 131, so
    // one record, cut short.
    const int32_t records = shape % 5;
    C2Archive archive;
    archive.WriteCheckMarker();
    archive.WriteInt32(0);
    archive.WriteCheckMarker();
    archive.WriteInt32(0);
    archive.WriteInt32(records);
    for (int32_t i = 0; i < records; ++i)
    {
        const uint8_t how = in.Byte();
        const uint32_t recordId = in.Id();
        CArtifact stored(0);
        // Bit 0 lets the id inside the record differ from the one written before it, and bit 1
        // lets the kind be something other than an artifact. With how 0x31 the ids are drawn
        // separately, the kind stays EID_ARTIFACT and the stack count is 4.
        stored.id = (how & 1) != 0 ? in.Id() : recordId;
        stored.kind = (how & 2) != 0 ? static_cast<EID_HOLDER_TYPE>(in.Byte() % 32) : EID_ARTIFACT;
        stored.stackCount = 1 + (how >> 4);
        archive.WriteInt32(recordId);
        stored.Serialize(archive);
    }
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&bytes, &size);
    std::vector<uint8_t> form(bytes, bytes + size);
    // The remainder is below the size, so a cut form loses at least one byte and may become empty.
    // The empty test must come first, or the modulo would divide by zero.
    if ((shape & 0x80) != 0 && !form.empty())
        form.resize(in.Word() % form.size());
    return form;
}

// Links are followed from both ends: a soldier's player must be registered and list the soldier,
// and each listed soldier must be registered and point back. Reading an id through a stale link is
// itself a use after free, which the address sanitizer reports.
void RegistryOpsCheck(const CEntityManager& manager)
{
    for (const auto& [id, soldier] : manager.m_Soldiers)
    {
        RegistryOpsRequire(soldier != nullptr && soldier->id == id && soldier->kind == EID_SOLDIER);
        RegistryOpsRequire(CActor::FindActor(SIDHolder(EID_SOLDIER, id)) == soldier);
        if (CPlayer* player = soldier->GetPlayer())
            RegistryOpsRequire(manager.GetPlayer(player->id) == player && player->GetHeroes().Contains(soldier));
    }
    // Every hero must also be in the soldier map, as the same object under the same id.
    for (const auto& [id, hero] : manager.m_Heroes)
        RegistryOpsRequire(manager.GetSoldier(id) == hero);
    for (const auto& [id, player] : manager.m_Players)
    {
        RegistryOpsRequire(player != nullptr && player->id == id && player->kind == EID_PLAYER);
        for (CSoldier* soldier : player->GetHeroes())
            RegistryOpsRequire(manager.GetSoldier(soldier->id) == soldier && soldier->GetPlayer() == player);
    }
    for (const auto& [id, artifact] : manager.m_Artifacts)
    {
        RegistryOpsRequire(artifact != nullptr && artifact->id == id && artifact->kind == EID_ARTIFACT);
        RegistryOpsRequire(!manager.m_QueuedArtifacts.Contains(artifact));
    }
    const auto& queue = manager.m_QueuedArtifacts;
    // Find gives the first match, so an artifact queued twice fails at its second place: in A, B,
    // A the last index is 2 but Find returns 0.
    for (int32_t i = 0; i < queue.GetCount(); ++i)
        RegistryOpsRequire(queue[i] != nullptr && queue.Find(queue[i]) == i);
    for (const auto& [id, squad] : manager.m_Squads)
        RegistryOpsRequire(squad != nullptr && squad->id == id);
}

void RegistryOpsRun(CEntityManager& manager, SRegistryOpsInput& in)
{
    // Artifacts made elsewhere that the registry refused stay the caller's.
    std::vector<std::unique_ptr<CArtifact>> loose;
    int32_t steps = 0;
    // The cap bounds the cost, since every step ends with a walk over the whole registry. More is
    // asked only before the operation byte, so the last step may run with a and b as 0.
    while (in.More() && steps++ < 400)
    {
        const uint8_t op = in.Byte();
        const uint8_t a = in.Byte();
        const uint8_t b = in.Byte();
        switch (op % 16)
        {
        case 0:
            if (manager.m_Players.GetCount() < 40)
                manager.CreatePlayer();
            break;
        case 1:
            if (manager.m_Soldiers.GetCount() < 40)
                manager.CreateUnitFromProperties((a & 1) != 0 ? kRegistryOpsKnight : kRegistryOpsGrunt);
            break;
        case 2:
        {
            CPlayer* player = RegistryOpsPick(manager.m_Players, a);
            CSoldier* soldier = RegistryOpsPick(manager.m_Soldiers, b);
            // Only the player is tested for null. With no soldiers alive AddHero gets null, and a
            // picked soldier may already belong to this or another player.
            if (player != nullptr)
                player->AddHero(soldier);
            break;
        }
        case 3:
            // b chooses the route: 1 deletes id 0, 3 deletes id a whether or not it exists, 2
            // deletes a live player by id and 0 by pointer. The 0u keeps the first call on the
            // overload that takes an id.
            if ((b & 1) != 0)
                manager.DeletePlayer((b & 2) != 0 ? static_cast<uint32_t>(a) : 0u);
            else if (CPlayer* player = RegistryOpsPick(manager.m_Players, a))
                (b & 2) != 0 ? manager.DeletePlayer(player->id) : manager.DeletePlayer(player);
            break;
        case 4:
            if ((b & 1) != 0)
                manager.DeleteSoldierById(a);
            else if (CSoldier* soldier = RegistryOpsPick(manager.m_Soldiers, a))
            {
                // Null for a soldier that is no hero, which then goes through DeleteSoldier
                // whatever bit 1 says.
                CHero* hero = manager.GetHero(soldier->id);
                (b & 2) != 0 && hero != nullptr ? manager.DeleteHero(hero) : manager.DeleteSoldier(soldier);
            }
            break;
        case 5:
            if (manager.m_Artifacts.GetCount() < 60)
                manager.CreateArtifact();
            break;
        case 6:
            // Bit 2 chooses a raw id over a live artifact; bits 0 and 1 become the two flags. So b
            // of 5 passes id a with true and false.
            if ((b & 4) != 0)
                manager.DeleteArtifactById(a, (b & 1) != 0, (b & 2) != 0);
            else if (CArtifact* artifact = RegistryOpsPick(manager.m_Artifacts, a))
                manager.DeleteArtifact(artifact, (b & 1) != 0, (b & 2) != 0);
            break;
        case 7:
            // Queued already: once more, queued or at once.
            manager.DeleteArtifact(RegistryOpsPickQueued(manager, a), (b & 1) != 0, (b & 2) != 0);
            break;
        case 8:
            manager.DeleteQueuedArtifactsExcept((b & 1) != 0 ? RegistryOpsPickQueued(manager, a) : nullptr);
            break;
        case 9:
            manager.RestoreQueuedArtifact(RegistryOpsPickQueued(manager, a));
            break;
        case 10:
            // Offers an object the registry already knows, either queued or listed, or null when
            // there is none.
            manager.AddArtifact((b & 1) != 0 ? RegistryOpsPickQueued(manager, a)
                                             : RegistryOpsPick(manager.m_Artifacts, a));
            break;
        case 11:
        {
            if (loose.size() >= 20)
                break;
            auto artifact = std::make_unique<CArtifact>(0);
            artifact->id = a % 24;
            // The unique_ptr keeps ownership until the answer is known. Refused artifacts are
            // freed with loose when this method returns, before the caller's last Clear, so a
            // registry that kept a pointer to one would be caught there.
            if (manager.AddArtifact(artifact.get()))
                (void)artifact.release(); // the registry owns it now
            else
                loose.push_back(std::move(artifact));
            break;
        }
        case 12:
        {
            const std::vector<uint8_t> form = RegistryOpsForm(in, a);
            C2Archive archive;
            archive.SetData(form.data(), static_cast<uint32_t>(form.size()));
            archive.RewindForLoad();
            // Loads over whatever the registry holds at this step, so stored ids can meet live
            // objects. form outlives the call, which keeps the bytes valid even if the archive
            // only points to them.
            manager.Serialize(archive);
            break;
        }
        case 13:
            // Only one value of a in eight clears, so that most sequences keep their objects for
            // later steps.
            if ((a & 7) == 0)
                manager.Clear();
            break;
        case 14:
            if ((b & 1) != 0)
                manager.DeleteSquad(RegistryOpsPick(manager.m_Squads, a));
            else if (manager.m_Squads.GetCount() < 20)
                manager.CreateSquad();
            break;
        case 15:
            if (CArtifact* artifact = RegistryOpsPick(manager.m_Artifacts, a))
                artifact->stackCount = static_cast<int8_t>(b);
            break;
        }
        // Each break above leaves only the switch, so the check also follows steps that did
        // nothing.
        RegistryOpsCheck(manager);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (C2ConstArray::RegisterGameConstants(), CreateComponentPools(), true);
    (void)ready;
    static CSoldierPropertiesMap* properties = [] {
        auto* map = new CSoldierPropertiesMap(C2String());
        RegistryOpsAddProperties(*map, kRegistryOpsGrunt, false);
        RegistryOpsAddProperties(*map, kRegistryOpsKnight, true);
        return map;
    }();
    // The counters outlive a single input. Resetting them before anything is created gives the
    // same input the same ids whatever ran before it.
    CIDHolder::ResetIdCounters();
    SRegistryOpsInput in{data, size};
    CEntityManager manager(properties);
    RegistryOpsRun(manager, in);
    // The soldiers leave the actor registry with the registry's last clearing.
    A2Array<uint32_t> soldierIds;
    // The ids are copied before Clear because afterwards neither the map entries nor the soldier
    // pointers can be used to name them.
    for (const auto& entry : manager.m_Soldiers)
        soldierIds.Add(entry.first);
    manager.Clear();
    RegistryOpsCheck(manager);
    for (uint32_t id : soldierIds)
        RegistryOpsRequire(CActor::FindActor(SIDHolder(EID_SOLDIER, id)) == nullptr);
    return 0;
}
