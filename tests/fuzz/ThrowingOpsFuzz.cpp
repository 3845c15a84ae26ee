// The throwing manager's lists under random sequences of throws, pulls,
// releases, frames, deaths and removals of the soldiers they name. After
// every frame no record names a soldier that is gone, a pulled soldier is
// alive, and a computed throw has flight time left; a soldier with no pull
// left is never uncontrollable by a pull.
#include "gamelogic/battle/CThrowingManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void ThrowingOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// Applies two strengths of rule. After an operation other than a frame only the control flag is
// checked, since a soldier may just have died or been deleted while the manager's records still
// name it. After a frame the records must have caught up.
void ThrowingOpsCheck(CThrowingManager& manager, CEntityManager& entities, const std::vector<uint32_t>& ids,
                      bool afterFrame)
{
    const auto& pulled = manager.GetPulled();
    for (const auto& record : pulled)
    {
        CSoldier* soldier = entities.GetSoldier(record.soldier);
        if (afterFrame)
            ThrowingOpsRequire(soldier != nullptr && soldier->IsAlive());
    }
    // A deleted soldier gives null here and is skipped, as is a dead one. For a living soldier
    // without a pull record the flag must be off, whichever operation came last.
    for (uint32_t id : ids)
    {
        CSoldier* soldier = entities.GetSoldier(id);
        bool held = false;
        for (const auto& record : pulled)
            held = held || record.soldier == id;
        if (soldier != nullptr && soldier->IsAlive() && !held)
            ThrowingOpsRequire(!soldier->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    }
    if (!afterFrame)
        return;
    for (const auto& record : manager.GetThrown())
    {
        CSoldier* soldier = entities.GetSoldier(record.soldier);
        ThrowingOpsRequire(soldier != nullptr);
        // Both must be strictly positive: a record whose time has run out may not survive the
        // frame that used it up.
        ThrowingOpsRequire(record.duration > 0.0f && record.remaining > 0.0f);
    }
    for (const auto& record : manager.GetPhysicsThrown())
        ThrowingOpsRequire(entities.GetSoldier(record.soldier) != nullptr);
}

// Centres the byte on zero: with scale 0.1, byte 0 gives -12.8, 128 gives 0 and 255 gives 12.7.
float ThrowingOpsValue(uint8_t byte, float scale)
{
    return (static_cast<float>(byte) - 128.0f) * scale;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    CPlayer* player = fixture.AddPlayer();
    CThrowingManager& manager = *fixture.Battle()->GetThrowing();
    CEntityManager& entities = *fixture.Entities();
    // Ids are kept, not pointers, because an operation may delete the soldier. Each step looks its
    // soldier up again and gets null once it is gone.
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 4; ++i)
        ids.push_back(fixture.AddSoldier(player, D3DXVECTOR3(200.0f + 100.0f * i, 300.0f, 0.0f))->id);

    // Four bytes make one operation, at most 256 are run, and a shorter rest at the end is
    // ignored.
    for (size_t at = 0; at + 4 <= size && at < 4 * 256; at += 4)
    {
        const uint8_t op = data[at] % 7;
        const uint32_t id = ids[data[at + 1] % ids.size()];
        CSoldier* soldier = entities.GetSoldier(id);
        const uint8_t a = data[at + 2];
        const uint8_t b = data[at + 3];
        switch (op)
        {
        case 0:
            if (soldier != nullptr)
            {
                // With a = 129 and b = 130 the push is (0.1, 0.2, 1) and is passed, as a is odd.
                // An even a passes null instead.
                const D3DXVECTOR3 push(ThrowingOpsValue(a, 0.1f), ThrowingOpsValue(b, 0.1f), 1.0f);
                manager.ThrowSoldier(soldier, (a & 1) != 0 ? &push : nullptr, static_cast<float>(b), (b & 1) != 0);
            }
            break;
        case 1:
            // Called without a null check, unlike the throw above, so a pull of a deleted soldier
            // is exercised too.
            manager.PullSoldier(soldier, D3DXVECTOR2(500.0f + ThrowingOpsValue(a, 2.0f), 300.0f + ThrowingOpsValue(b, 2.0f)),
                                static_cast<float>(a % 4) * 50.0f, (b & 3) == 0 ? 0x7FFF0000u + b : 0u);
            break;
        case 2: manager.ReleasePulled(id); break;
        case 3:
            manager.Update(static_cast<float>(a) * 4.0f);
            break;
        case 4:
            if (soldier != nullptr && soldier->IsAlive())
                soldier->Die(nullptr, 0);
            break;
        case 5:
            if (soldier != nullptr)
                entities.DeleteSoldier(soldier);
            break;
        default:
            // Clears the flag directly on the soldier; the manager is not told, so its records and
            // the flag may disagree until it next runs.
            if (soldier != nullptr)
                soldier->SetSoldierFlag(SOLDIERFLAG_THROWING, false, -1.0f, true);
            break;
        }
        ThrowingOpsCheck(manager, entities, ids, op == 3);
    }
    // A closing frame puts every input through the full check, even one that held no frame
    // operation.
    manager.Update(16.0f);
    ThrowingOpsCheck(manager, entities, ids, true);
    return 0;
}
