// The players' awake lists under random sequences of appearances, sleeps,
// wake-ups, deaths, resurrections, moves between players, removals from a
// player, deletions, new soldiers and frames, some of them made from inside a
// walk over a list (and from inside a soldier's frame in the middle of the
// battle's walk, deletions of other soldiers and of itself included). After
// every operation each player's list is exactly its soldiers that are not
// dormant, in their order, each soldier is listed once at most and only by
// its own player, a walk visited no soldier twice (once per joining) and none
// after it had left the list, and the battle's kept walks of the players'
// current lists hold exactly their live soldiers.
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/SSleeperList.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CAwakeSoldierList.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
void AwakeOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

struct SAwakeOps
{
    CBattleFixture* fixture = nullptr;
    CEntityManager* entities = nullptr;
    CPlayer* sides[3] = {};
    std::vector<uint32_t> ids;
};

constexpr uint8_t kAwakeOpsDelete = 7;

// One change of a soldier, by kind; the soldier is looked up by the caller.
void AwakeOpsApply(SAwakeOps& ops, uint8_t kind, CSoldier* soldier, uint8_t value)
{
    CPlayer* side = ops.sides[value % 3];
    switch (kind % 10)
    {
    case 0: soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, value % 2 == 0); break;
    case 1:
        soldier->SetActivated(false);
        soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, false, -1.0f, value % 2 == 0);
        break;
    case 2: soldier->SetActivated(value % 2 == 0); break;
    case 3: soldier->Die(nullptr, 0); break;
    case 4: soldier->Resurrect(); break;
    case 5: side->AddHero(soldier); break;
    case 6:
        if (soldier->GetPlayer() != nullptr)
            soldier->GetPlayer()->RemoveHero(soldier);
        break;
    case kAwakeOpsDelete: ops.entities->DeleteSoldier(soldier); break;
    case 8: soldier->ResetFlags(); break;
    default: soldier->ResetState(); break;
    }
}

// A soldier whose frame applies the change it was handed to another, in the
// middle of the battle's walk over the soldiers.
class CAwakeOpsMeddler : public CSoldier
{
public:
    explicit CAwakeOpsMeddler(CSoldierProperties* type) : CSoldier(type) {}
    void UpdateFrame(float ms) override
    {
        CSoldier::UpdateFrame(ms);
        if (ops == nullptr || !armed)
            return;
        armed = false;
        // A deletion in the middle of the battle's walk (of a soldier it has
        // not reached, one it has passed, or the meddler itself) clears the
        // soldier's slot in the walk's copy of the list; nothing of the
        // meddler is touched after it deleted itself.
        if (kind % 10 == kAwakeOpsDelete && value % 5 == 0)
        {
            ops->entities->DeleteSoldier(this);
            return;
        }
        if (CSoldier* victim = ops->entities->GetSoldier(victimId); victim != nullptr && victim != this)
            AwakeOpsApply(*ops, kind, victim, value);
    }
    SAwakeOps* ops = nullptr;
    bool armed = false;
    uint32_t victimId = 0;
    uint8_t kind = 0;
    uint8_t value = 0;
};

void AwakeOpsCheck(const SAwakeOps& ops)
{
    std::vector<const CSoldier*> listed;
    for (const CPlayer* player : ops.sides)
    {
        const std::vector<CAwakeSoldierList::SEntry>& entries = player->GetAwakeHeroes().GetEntries();
        size_t at = 0;
        for (CSoldier* soldier : player->GetHeroes())
        {
            AwakeOpsRequire(soldier->GetPlayer() == player && soldier->GetHeroOrder() != 0);
            if (soldier->IsDormant())
                continue;
            AwakeOpsRequire(at < entries.size() && entries[at].soldier == soldier &&
                            entries[at].order == soldier->GetHeroOrder());
            ++at;
        }
        AwakeOpsRequire(at == entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
        {
            AwakeOpsRequire(i == 0 || entries[i - 1].order < entries[i].order);
            AwakeOpsRequire(ops.entities->GetSoldier(entries[i].soldier->id) == entries[i].soldier);
            for (const CSoldier* other : listed)
                AwakeOpsRequire(other != entries[i].soldier);
            listed.push_back(entries[i].soldier);
        }
    }
    for (uint32_t id : ops.ids)
        if (CSoldier* soldier = ops.entities->GetSoldier(id); soldier != nullptr && soldier->GetPlayer() == nullptr)
            AwakeOpsRequire(soldier->GetHeroOrder() == 0);
    // The battle's walks that the next frame walks as they are (their
    // revision is their player's): exactly the player's soldiers, all alive.
    // A walk of an older revision is taken anew before it is read, and may
    // still hold soldiers deleted since.
    for (const SSleeperList::SWalk& walk : ops.fixture->Battle()->GetSleepers().walks)
    {
        const CPlayer* player = nullptr;
        for (const CPlayer* side : ops.sides)
            if (side == walk.player)
                player = side;
        if (player == nullptr || walk.revision != player->GetHeroesRevision())
            continue;
        const A2Array<CSoldier*>& heroes = player->GetHeroes();
        AwakeOpsRequire(walk.soldiers.size() == static_cast<size_t>(heroes.GetCount()));
        for (size_t i = 0; i < walk.soldiers.size(); ++i)
        {
            CSoldier* slot = walk.soldiers[i];
            AwakeOpsRequire(slot == heroes[static_cast<int32_t>(i)]);
            AwakeOpsRequire(slot != nullptr && ops.entities->GetSoldier(slot->id) == slot);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle(40, 20, 50.0f);
    CBattleFixture& fixture = inputBattle.Battle();
    fixture.BecomeRealmMaster({1});
    SAwakeOps ops;
    ops.fixture = &fixture;
    ops.entities = fixture.Entities();
    for (CPlayer*& side : ops.sides)
        side = fixture.AddPlayer(true);
    CBattleFixture::MakeEnemies(ops.sides[0], ops.sides[1]);
    CBattleFixture::MakeEnemies(ops.sides[0], ops.sides[2]);
    auto* meddler = new CAwakeOpsMeddler(&fixture.SoldierType(u"AwakeType"));
    fixture.AddUnit(meddler, ops.sides[0], D3DXVECTOR3(50, 50, 0));
    meddler->SetActivated(true);
    meddler->ops = &ops;
    const uint32_t meddlerId = meddler->id;
    CBattleFixture::SSoldierOptions options;
    options.typeName = u"AwakeType";
    for (int32_t i = 0; i < 6; ++i)
    {
        options.appeared = i % 2 == 0;
        ops.ids.push_back(fixture.AddSoldier(ops.sides[i % 3], D3DXVECTOR3(100.0f + 60.0f * i, 100, 0), options)->id);
    }
    AwakeOpsCheck(ops);

    for (size_t at = 0; at + 3 <= size && at < 3 * 300; at += 3)
    {
        const uint8_t op = data[at];
        CSoldier* soldier = ops.entities->GetSoldier(ops.ids[data[at + 1] % ops.ids.size()]);
        const uint8_t value = data[at + 2];
        switch (op % 14)
        {
        case 10:
            if (ops.ids.size() < 24)
            {
                options.appeared = value % 2 == 0;
                ops.ids.push_back(
                    fixture.AddSoldier(ops.sides[value % 3], D3DXVECTOR3(100.0f + 30.0f * (value % 40), 100, 0), options)
                        ->id);
            }
            break;
        case 11:
            fixture.RunUnitFrame(value % 5 == 0 ? 0.0f : 16.0f + static_cast<float>(value % 200));
            break;
        case 12:
        {
            // From inside a walk over a list: the change lands on a soldier when
            // the walk reaches the value's count of visits.
            const CPlayer* walked = ops.sides[value % 3];
            // A soldier is visited once per joining: one that left and joined
            // again behind the walk is met again under its new order.
            std::vector<std::pair<const CSoldier*, uint64_t>> visited;
            const uint32_t victimId = soldier != nullptr ? soldier->id : 0;
            const size_t when = value % 4;
            walked->GetAwakeHeroes().ForEach([&](CSoldier* unit) {
                for (const auto& seen : visited)
                    AwakeOpsRequire(seen.first != unit || seen.second != unit->GetHeroOrder());
                AwakeOpsRequire(ops.entities->GetSoldier(unit->id) == unit && unit->GetPlayer() == walked &&
                                !unit->IsDormant());
                visited.emplace_back(unit, unit->GetHeroOrder());
                if (visited.size() == when + 1)
                    if (CSoldier* victim = ops.entities->GetSoldier(victimId))
                        AwakeOpsApply(ops, static_cast<uint8_t>(value / 4), victim, static_cast<uint8_t>(value / 3));
                return true;
            });
            break;
        }
        case 13:
            // From inside the meddler's frame, in the middle of the next walk.
            if (soldier != nullptr && ops.entities->GetSoldier(meddlerId) == meddler)
            {
                meddler->armed = true;
                meddler->victimId = soldier->id;
                meddler->kind = static_cast<uint8_t>(value / 3);
                meddler->value = value;
            }
            break;
        default:
            if (soldier != nullptr && soldier != meddler)
                AwakeOpsApply(ops, op % 14, soldier, value);
            break;
        }
        AwakeOpsCheck(ops);
    }
    return 0;
}
