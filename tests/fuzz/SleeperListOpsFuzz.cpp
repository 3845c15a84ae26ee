// The battle's list of sleepers under random sequences of frames, wake-ups,
// time stops, kills, moves between players, removals from a player,
// deletions, new soldiers and direct updates, some of them made from inside
// a soldier's frame in the middle of the walk. After every operation each
// listed entry names a live soldier that is listed there alone, asleep and
// not time-stopped, and every soldier that says it is listed has one entry.
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Aborting makes the fuzzer keep the input as a failure, and unlike assert it still works in a
// build with NDEBUG.
void SleeperOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// A soldier of the walk that, when its frame runs, applies the operation it was handed.
class CSleeperOpsMeddler : public CSoldier
{
public:
    explicit CSleeperOpsMeddler(CSoldierProperties* type) : CSoldier(type) {}
    void UpdateFrame(float ms) override
    {
        // The meddler's own frame work comes first, so the step acts on a finished meddler while
        // the caller's walk over the soldiers is still going on.
        CSoldier::UpdateFrame(ms);
        // The victim is looked up now: it may have been deleted since.
        victim = entities != nullptr ? entities->GetSoldier(victimId) : nullptr;
        // When the victim is gone the step stays pending: it waits until a later operation
        // replaces it or the id names a soldier again.
        if (pending != nullptr && victim != nullptr)
        {
            const auto step = pending;
            // Cleared before the call, so each step runs once even if it leads back into this
            // method.
            pending = nullptr;
            step(*this);
        }
    }
    // A plain function pointer, which the captureless lambdas below convert to; whatever a step
    // needs must therefore travel in the fields that follow.
    void (*pending)(CSleeperOpsMeddler&) = nullptr;
    uint32_t victimId = 0;
    // Set afresh on every frame from victimId and meant only for the step run in that frame;
    // between frames it may point to a deleted soldier.
    CSoldier* victim = nullptr;
    CEntityManager* entities = nullptr;
    CPlayer* elsewhere = nullptr;
    CGLBattleCore* battle = nullptr;
};

// Works in two directions: the walks are gone through first and their soldiers gathered in listed,
// then the soldiers known by id are looked up in it.
void SleeperOpsCheck(CGLBattleCore& battle, CEntityManager& entities, const std::vector<uint32_t>& ids)
{
    std::vector<const CSoldier*> listed;
    for (const SSleeperList::SWalk& walk : battle.GetSleepers().walks)
    {
        // The three arrays are parallel: one index gives the soldier, its timer and its mark.
        SleeperOpsRequire(walk.soldiers.size() == walk.timers.size() && walk.soldiers.size() == walk.marks.size());
        for (size_t i = 0; i < walk.marks.size(); ++i)
        {
            // A zero mark means the slot holds no entry, so its soldier pointer is not followed.
            if (walk.marks[i] == 0)
                continue;
            const CSoldier* soldier = walk.soldiers[i];
            // The registry must give back this very object, so another soldier living under the
            // same id fails too.
            SleeperOpsRequire(entities.GetSoldier(soldier->id) == soldier);
            SleeperOpsRequire(soldier->IsInSleepList() && !soldier->IsActivated());
            SleeperOpsRequire(!soldier->GetFlag(SOLDIERFLAG_TIMESTOP).on);
            const float timer = soldier->GetActivationTimer();
            // The list's copy of the timer must match the soldier's bit for bit: 0.0 against -0.0
            // fails, while equal NaN bits pass.
            SleeperOpsRequire(std::memcmp(&timer, &walk.timers[i], sizeof(timer)) == 0);
            // listed spans all walks, so a soldier entered once in each of two walks is caught as
            // well.
            for (const CSoldier* other : listed)
                SleeperOpsRequire(other != soldier);
            listed.push_back(soldier);
        }
    }
    // Ids of deleted soldiers give null here and are skipped.
    for (uint32_t id : ids)
        if (const CSoldier* soldier = entities.GetSoldier(id); soldier != nullptr && soldier->IsInSleepList())
        {
            bool found = false;
            for (const CSoldier* other : listed)
                found = found || other == soldier;
            SleeperOpsRequire(found);
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle(60, 20, 50.0f);
    CBattleFixture& fixture = inputBattle.Battle();
    fixture.BecomeRealmMaster({1});
    CPlayer* own = fixture.AddPlayer();
    CPlayer* foe = fixture.AddPlayer(true);
    CPlayer* other = fixture.AddPlayer(true);
    fixture.SetLocalPlayer(own);
    fixture.SetHumanPlayer(own);
    CGLBattleCore& battle = *fixture.Battle();
    CEntityManager& entities = *fixture.Entities();
    CBattleFixture::SSoldierOptions heroOptions;
    heroOptions.hero = true;
    heroOptions.typeName = u"TestHero";
    CSoldier* hero = fixture.AddSoldier(own, D3DXVECTOR3(0, 0, 0), heroOptions);
    hero->SetActivated(true);
    auto* meddler = new CSleeperOpsMeddler(&fixture.SoldierType(u"SleeperType"));
    fixture.AddUnit(meddler, foe, D3DXVECTOR3(0, 800, 0));
    meddler->SetActivated(true);
    meddler->battle = &battle;
    meddler->entities = &entities;
    // Pending steps run only from the meddler's frame, hence the activation and this mark. Its id
    // stays out of ids, so no operation picks it as a target.
    battle.SetAlwaysActive(meddler->id, true);
    const uint32_t meddlerId = meddler->id;

    CBattleFixture::SSoldierOptions options;
    options.typeName = u"SleeperType";
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 6; ++i)
        ids.push_back(fixture.AddSoldier(i % 2 == 0 ? foe : other, D3DXVECTOR3(400.0f + 150.0f * i, 0, 0), options)->id);

    // Three bytes make an operation: kind, soldier, value. A 7-byte input gives two and leaves the
    // last byte unread; 300 operations is the limit.
    for (size_t at = 0; at + 3 <= size && at < 3 * 300; at += 3)
    {
        const uint8_t op = data[at] % 12;
        // ids never shrinks, so the modulo is never by zero, but a deleted soldier's id can be
        // picked and gives null; the cases test for that.
        CSoldier* soldier = entities.GetSoldier(ids[data[at + 1] % ids.size()]);
        const uint8_t value = data[at + 2];
        CPlayer* side = value % 2 == 0 ? foe : other;
        switch (op)
        {
        case 0:
            // One value in five gives a zero-length step; the others run from 17 (value 1) to 270
            // (value 254).
            battle.UpdateSoldiers(entities, value % 5 == 0 ? 0.0f : 16.0f + static_cast<float>(value % 700));
            break;
        case 1:
            if (soldier != nullptr)
                soldier->SetActivated(value % 2 == 0);
            break;
        case 2:
            if (soldier != nullptr)
                soldier->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, value % 2 == 0, -1.0f, true);
            break;
        case 3:
            if (soldier != nullptr)
                side->AddHero(soldier);
            break;
        case 4:
            if (soldier != nullptr && soldier->GetPlayer() != nullptr)
                soldier->GetPlayer()->RemoveHero(soldier);
            break;
        case 5:
            if (soldier != nullptr)
                entities.DeleteSoldier(soldier);
            break;
        case 6:
            // The cap bounds the pairwise search in SleeperOpsCheck, which runs after each
            // operation.
            if (ids.size() < 24)
                ids.push_back(fixture.AddSoldier(side, D3DXVECTOR3(300.0f + 40.0f * value, 0, 0), options)->id);
            break;
        case 7:
            if (soldier != nullptr)
                battle.AddListedSoldierId(static_cast<int32_t>(soldier->id));
            break;
        case 8:
            if (soldier != nullptr)
            {
                if (value % 2 == 0)
                    soldier->Update(16.0f);
                else
                    soldier->SleepsThroughFrame(16.0f);
            }
            break;
        case 9:
            if (soldier != nullptr)
                soldier->SetPosition(D3DXVECTOR3(static_cast<float>(value) * 4.0f, 0, 0));
            break;
        case 10:
            // Reaches x from 0 to 2040, past the first sleepers at 400 to 1150, so the hero can
            // come near them or leave them.
            hero->SetPosition(D3DXVECTOR3(static_cast<float>(value) * 8.0f, 0, 0));
            break;
        default:
            // From inside the meddler's frame, in the middle of the next walk.
            if (soldier != nullptr && entities.GetSoldier(meddlerId) == meddler)
            {
                // Only stored here; the step waits for the meddler's next frame, and another such
                // operation before then replaces it.
                meddler->victimId = soldier->id;
                meddler->elsewhere = side;
                switch (value % 4)
                {
                case 0: meddler->pending = [](CSleeperOpsMeddler& m) { m.victim->SetActivated(true); }; break;
                case 1:
                    meddler->pending = [](CSleeperOpsMeddler& m)
                    { m.victim->SetSoldierFlag(SOLDIERFLAG_TIMESTOP, true, -1.0f, true); };
                    break;
                case 2: meddler->pending = [](CSleeperOpsMeddler& m) { m.elsewhere->AddHero(m.victim); }; break;
                default:
                    meddler->pending = [](CSleeperOpsMeddler& m)
                    { m.battle->AddListedSoldierId(static_cast<int32_t>(m.victim->id)); };
                    break;
                }
            }
            break;
        }
        // Checking after each operation ties a failure to the one that caused it.
        SleeperOpsCheck(battle, entities, ids);
    }
    return 0;
}
