// The arrows' archive form at a version taken from the input's first two
// bytes (below or from the model type's version), then a sequence of frames,
// volleys and soldier deaths and deletions read from the rest. A failed load
// keeps the arrows there were; a taken load stores back to bytes that load
// again to the same bytes; no frame adds an arrow, and every arrow of the
// manager is its own object.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "gamelogic/battle/C2ArrowManager.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/support/BattleFixture.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
void ArrowFuzzRequire(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<uint8_t> ArrowFuzzStore(C2ArrowManager& arrows, uint32_t version)
{
    C2Archive out;
    out.SetVersion(version);
    arrows.Serialize(out);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    out.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}

void ArrowFuzzCheckOwnership(const C2ArrowManager& arrows)
{
    std::set<const S2ArrowDesc*> seen;
    for (const S2ArrowDesc* arrow : arrows.GetArrows())
        ArrowFuzzRequire(arrow != nullptr && seen.insert(arrow).second);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    // Deaths draw their kind from the battle's random numbers.
    fixture.Core()->SetRandomGenerator(new C2RandomGenerator([]() -> int64_t { return 0; }));
    CPlayer* player = fixture.AddPlayer();
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 4; ++i)
    {
        CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(100.0f + 60.0f * i, 200.0f, 0.0f));
        soldier->SetBaseMaxHealth(1000);
        soldier->SetHealth(1000.0f);
        ids.push_back(soldier->id);
    }
    // Versions around the model type's gate, and the current one.
    const uint32_t version = static_cast<uint32_t>(data[0] | (data[1] << 8)) % 2 == 0
                                 ? S2ArrowInf::kVersionArrowModelType - 1 + (data[1] % 3)
                                 : C2Archive::CurrentVersion;
    C2ArrowManager arrows{C2String(C2ArrowManager::kArrowModel)};
    arrows.AddArrow(new S2ArrowDesc());

    // The load reads what it needs; the operations follow what it read.
    const size_t loadSize = std::min<size_t>(size - 2, 64 * 1024);
    C2Archive in;
    in.SetData(data + 2, static_cast<uint32_t>(loadSize));
    in.RewindForLoad();
    in.SetVersion(version);
    arrows.Serialize(in);
    if (in.HasOverrun())
        ArrowFuzzRequire(arrows.GetCount() == 1);
    else
    {
        const std::vector<uint8_t> stored = ArrowFuzzStore(arrows, version);
        C2ArrowManager again{C2String(C2ArrowManager::kArrowModel)};
        C2Archive reload;
        reload.SetData(stored.data(), static_cast<uint32_t>(stored.size()));
        reload.RewindForLoad();
        reload.SetVersion(version);
        again.Serialize(reload);
        ArrowFuzzRequire(!reload.HasOverrun() && reload.GetRemaining() == 0);
        ArrowFuzzRequire(ArrowFuzzStore(again, version) == stored);
    }
    ArrowFuzzCheckOwnership(arrows);

    // Loaded arrows name arbitrary soldiers: point some at the fixture's.
    for (S2ArrowDesc* arrow : arrows.GetArrows())
    {
        arrow->Info.ShooterId = static_cast<int32_t>(ids[static_cast<uint32_t>(arrow->Info.ShooterId) % ids.size()]);
        if ((arrow->Info.TargetId & 1) == 0)
            arrow->Info.TargetId = static_cast<int32_t>(ids[static_cast<uint32_t>(arrow->Info.TargetId) % ids.size()]);
    }

    const size_t first = 2 + std::min<size_t>(in.HasOverrun() ? 4 : in.GetPosition(), loadSize);
    CEntityManager& entities = *fixture.Entities();
    for (size_t at = first; at + 3 <= size && at < first + 3 * 256; at += 3)
    {
        const uint8_t op = data[at] % 5;
        const uint32_t id = ids[data[at + 1] % ids.size()];
        const uint8_t value = data[at + 2];
        CSoldier* soldier = entities.GetSoldier(id);
        const int32_t before = arrows.GetCount();
        switch (op)
        {
        case 0: // a frame
            arrows.Update(static_cast<float>(value));
            ArrowFuzzRequire(arrows.GetCount() <= before);
            break;
        case 1: // a volley from the soldier at the next one
        {
            S2ArrowInf info;
            info.ShooterId = static_cast<int32_t>(id);
            info.TargetId = static_cast<int32_t>(ids[(data[at + 1] + 1) % ids.size()]);
            info.Damage = value % 8;
            info.FollowTarget = (value & 0x80) != 0;
            info.Offset = D3DXVECTOR3(static_cast<float>(value), 0.0f, 0.0f);
            info.ModelType = value % 3;
            arrows.AddArrows(&info, 1, (value & 0x40) != 0, value % 3);
            ArrowFuzzRequire(arrows.GetCount() >= before);
            break;
        }
        case 2: // the soldier dies
            if (soldier != nullptr && soldier->IsAlive())
                soldier->SetHealth(0.0f), soldier->Die(nullptr, 9);
            break;
        case 3: // the soldier is deleted
            if (soldier != nullptr)
                entities.DeleteSoldier(soldier);
            break;
        default: // the frame's instances
        {
            CGameToGraphicsInterchangeData record;
            arrows.SubmitToFrame(&record);
            break;
        }
        }
        ArrowFuzzCheckOwnership(arrows);
    }
    return 0;
}
