// The move-and-destroy script's watch list under random sequences of watches
// (new and replaced), unit moves, units leaving the registry from outside and
// coming back under new ids, and updates, on a realm master of two users.
// After every update: the units that stood inside their radius are gone and
// were announced in one DELETE_SOLDIERS block, in id order; the entries of
// units already gone before the update are erased; every other entry stays.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace
{
constexpr int32_t kMoveDestroyUnits = 6;

#define MoveDestroyRequire(condition) MoveDestroyRequireAt((condition), __LINE__)

void MoveDestroyRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "move_and_destroy_ops: the rule at line %d is broken\n", line);
    std::abort();
}

struct SMoveDestroyWatch
{
    float x, y, radiusSquared;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    battle.BecomeRealmMaster({1, 2});
    CEntityManager* entities = battle.Entities();
    CPlayer* player = battle.AddPlayer(true);
    uint32_t ids[kMoveDestroyUnits] = {};
    for (uint32_t& id : ids)
        id = battle.AddSoldier(player, D3DXVECTOR3(0.0f, 0.0f, 0.0f))->id;
    CScriptMoveAndDestroySoldier script;
    std::map<uint32_t, SMoveDestroyWatch> model;
    battle.TakeSent();

    for (size_t at = 0; at + 3 < size && at < 4 * 256; at += 4)
    {
        const uint8_t op = data[at] % 5;
        uint32_t& id = ids[data[at + 1] % kMoveDestroyUnits];
        const float u = static_cast<float>(data[at + 2]) * 4.0f;
        const float v = static_cast<float>(data[at + 3]) * 4.0f;
        switch (op)
        {
        case 0:
        {
            // Radius from the last byte; equal squares on the edge count as outside.
            const float radius = static_cast<float>(data[at + 3] % 64) * 2.0f;
            script.AddSoldier(id, u, u, radius);
            model[id] = SMoveDestroyWatch{u, u, radius * radius};
            break;
        }
        case 1:
            if (CSoldier* unit = entities->GetSoldier(id))
                unit->PlaceAt(D3DXVECTOR3(u, v, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
            break;
        case 2:
            entities->DeleteSoldierById(id);
            break;
        case 3:
            if (entities->GetSoldier(id) == nullptr)
                id = battle.AddSoldier(player, D3DXVECTOR3(u, v, 0.0f))->id;
            break;
        default:
        {
            std::vector<uint32_t> arrived;
            for (auto entry = model.begin(); entry != model.end();)
            {
                CSoldier* unit = entities->GetSoldier(entry->first);
                if (unit == nullptr)
                {
                    entry = model.erase(entry);
                    continue;
                }
                const float dx = unit->GetPosition().x - entry->second.x;
                const float dy = unit->GetPosition().y - entry->second.y;
                if (dx * dx + dy * dy < entry->second.radiusSquared)
                    arrived.push_back(entry->first);
                ++entry;
            }
            MoveDestroyRequire(script.Update());
            for (uint32_t gone : arrived)
                MoveDestroyRequire(entities->GetSoldier(gone) == nullptr);
            MoveDestroyRequire(script.GetSoldiers().GetCount() == static_cast<int32_t>(model.size()));
            for (const auto& entry : model)
                MoveDestroyRequire(script.GetSoldiers().Contains(entry.first));
            const std::vector<CBattleFixture::SSentBlock> sent = battle.TakeSent();
            MoveDestroyRequire(sent.size() == (arrived.empty() ? 0u : 1u));
            if (!sent.empty())
            {
                MoveDestroyRequire(sent[0].Id() == EGCM_DELETE_SOLDIERS);
                C2Archive archive;
                UnpackGameMessageArchive(sent[0].bytes.data(), static_cast<uint32_t>(sent[0].bytes.size()), archive);
                int32_t count = -1;
                archive.ReadInt32(count);
                MoveDestroyRequire(count == static_cast<int32_t>(arrived.size()));
                for (uint32_t gone : arrived)
                {
                    uint16_t read = 0;
                    archive.ReadInt16(read);
                    MoveDestroyRequire(read == gone);
                }
            }
            break;
        }
        }
    }
    return 0;
}
