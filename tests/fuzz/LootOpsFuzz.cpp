// Loot on the ground under random sequences of drops, map loot, deletions,
// frames, resets, drop-spot searches, owner changes and id counters pushed to
// and past the 16-bit limit. After every step: each live loot is the actor
// registry's entry under its own id, no two share an id, every id is at most
// 65535 once the counter has been pushed past it, the registry lists no loot
// that is gone, and the flight timer stays within 0..500.
//
// Input: operations of four bytes (operation, slot, two arguments).
#include "foundation/CIDHolder.h"
#include "gamedata/map/C2MapObjectData.h"
#include "tests/support/BattleFixture.h"
#include "world/actors/CActor.h"
#include "world/objects/CLootObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

namespace
{
constexpr int32_t kLootOpsSlots = 8;

#define LootOpsRequire(condition) LootOpsRequireAt((condition), __LINE__)

void LootOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "loot_ops: the rule at line %d is broken\n", line);
    std::abort();
}

float LootOpsCoordinate(uint8_t value)
{
    // Mostly on the 1000 x 1000 net, sometimes far off it or not a number.
    if (value == 0xFF)
        return std::numeric_limits<float>::quiet_NaN();
    if (value == 0xFE)
        return 3.0e30f;
    return static_cast<float>(value) * 4.0f;
}

void LootOpsCheck(std::unique_ptr<CLootObject>* slots, bool limitApplies)
{
    std::set<uint32_t> ids;
    int32_t live = 0;
    for (int32_t slot = 0; slot < kLootOpsSlots; ++slot)
    {
        CLootObject* loot = slots[slot].get();
        if (loot == nullptr)
            continue;
        ++live;
        LootOpsRequire(ids.insert(loot->id).second);
        if (limitApplies)
            LootOpsRequire(loot->id >= 1 && loot->id <= CLootObject::kMaxLootId);
        LootOpsRequire(CActor::FindActor(SIDHolder(EID_LOOT, loot->id)) == loot);
        LootOpsRequire(loot->GetFlightTimer() >= 0.0f && loot->GetFlightTimer() <= CLootObject::kFlightTime);
        LootOpsRequire(loot->IsPickupReady() == (loot->GetFlightTimer() >= CLootObject::kFlightTime));
    }
    int32_t registered = 0;
    for (const auto& [holder, actor] : CActor::GetActorRegistry())
        if (holder.kind == EID_LOOT)
            ++registered;
    LootOpsRequire(registered == live);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The battle only has to exist: the code under test finds it through the main core.
    CBattleForInput inputBattle;
    std::unique_ptr<CLootObject> slots[kLootOpsSlots];
    bool limitApplies = false;
    for (size_t at = 0; at + 4 <= size; at += 4)
    {
        const uint8_t op = data[at];
        const int32_t slot = data[at + 1] % kLootOpsSlots;
        const uint8_t a = data[at + 2];
        const uint8_t b = data[at + 3];
        std::unique_ptr<CLootObject>& loot = slots[slot];
        switch (op % 9)
        {
        case 0:
        {
            SLootItem entry;
            entry.kind = (a & 1) != 0 ? LOOT_GOLD : LOOT_ARTIFACT; // items the profile lacks
            entry.value = b;
            loot = std::make_unique<CLootObject>(entry, D3DXVECTOR2(LootOpsCoordinate(a), LootOpsCoordinate(b)),
                                                 D3DXVECTOR2(static_cast<float>(a % 3) - 1.0f, 1.0f));
            loot->SetOwner(b % 3);
            break;
        }
        case 1:
        {
            C2LootData record;
            record.kind = LOOT_GOLD;
            record.value = a;
            record.position = D3DXVECTOR2(LootOpsCoordinate(a), LootOpsCoordinate(b));
            record.direction = D3DXVECTOR2(0.0f, 0.0f);
            loot = std::make_unique<CLootObject>(record);
            break;
        }
        case 2: loot.reset(); break;
        case 3:
            // Near or past the 16-bit limit; from here on every id must fit.
            CIDHolder::IdCounters().Set(EID_LOOT, 65530u + a);
            limitApplies = true;
            break;
        case 4:
            if (loot != nullptr)
                loot->Update(static_cast<float>(a) * 4.0f);
            break;
        case 5:
            if (loot != nullptr)
                loot->Reset();
            break;
        case 6:
            if (loot != nullptr)
                (void)loot->FindDropPosition(D3DXVECTOR2(LootOpsCoordinate(a), LootOpsCoordinate(b)));
            break;
        case 7:
            if (loot != nullptr)
                loot->SetOwner(a % 3);
            break;
        default:
            if (loot != nullptr)
            {
                C2LootData stored;
                loot->StoreToData(stored);
                LootOpsRequire(stored.kind == loot->GetEntry().kind);
            }
            break;
        }
        LootOpsCheck(slots, limitApplies);
    }
    for (std::unique_ptr<CLootObject>& loot : slots)
        loot.reset();
    return 0;
}
