// A game slice comes from the realm master, a realm slice from a realm's
// master to the server: any bytes read as either must load whole or be
// refused without harm, and what loaded must store, load again and store to
// the same bytes. A game slice that loaded is then applied to a small world
// (the ownership of its units checked), and the world built into a slice
// again must store and load back whole.
#include "ai/CAISquad.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameSlice.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/support/BattleFixture.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CActor.h"
#include "world/objects/CLootObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
#define GameSliceRequire(condition) GameSliceRequireAt((condition), __LINE__)

void GameSliceRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "game_slice: the rule at line %d is broken\n", line);
    std::abort();
}

// The small world a slice is applied to: this machine's player with its hero,
// the master's computer player with a hero of its own and three soldiers, a
// squad of two of them, a loot on the ground and a spell carrier.
struct SGameSliceWorld
{
    explicit SGameSliceWorld(CBattleFixture& battle)
    {
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        localHero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        CPlayer* foes = battle.AddPlayer(true);
        battle.AddHero(foes, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        A2Array<uint32_t> members;
        for (int32_t i = 0; i < 3; ++i)
            members.Add(battle.AddMelee(foes, D3DXVECTOR3(300.0f + 50.0f * static_cast<float>(i), 100.0f, 0.0f))->id);
        CAISquad* squad = battle.Entities()->CreateSquad();
        squad->AddSoldier(members[0]);
        squad->AddSoldier(members[1]);
        if (CLootObject* loot = battle.Battle()->GetGameObjectManager()->CreateLoot(
                SLootItem{LOOT_GOLD, 25, 0, 0, 0}, D3DXVECTOR2(150.0f, 150.0f), D3DXVECTOR2(1.0f, 0.0f), nullptr, 0))
            loot->SetOwner(0);
        control = battle.PlayAsLocalUser(localHero);
        control->SetRealmMasterId(2);
        control->GetMagicDummy(1, D3DXVECTOR3(10.0f, 10.0f, 0.0f), true);
    }

    // Who owns whom after the slice: every soldier is the actor registry's
    // entry under its own id and is listed by the player it names; every
    // player lists only registered soldiers that name it; heroes stay; the
    // spell carriers are exactly the slice's.
    void Check(CEntityManager& entities, const SGameSlice& slice)
    {
        for (const auto& [id, soldier] : entities.GetSoldiers())
        {
            GameSliceRequire(soldier != nullptr && soldier->id == id);
            GameSliceRequire(CActor::FindActor(SIDHolder(EID_SOLDIER, id)) == soldier);
            if (CPlayer* player = soldier->GetPlayer())
            {
                GameSliceRequire(entities.GetPlayer(player->id) == player);
                GameSliceRequire(player->GetHeroes().Find(soldier) >= 0);
            }
        }
        for (const auto& [id, player] : entities.GetPlayers())
        {
            GameSliceRequire(player->id == id);
            for (CSoldier* unit : player->GetHeroes())
                GameSliceRequire(unit != nullptr && entities.GetSoldier(unit->id) == unit && unit->GetPlayer() == player);
        }
        GameSliceRequire(entities.GetHero(localHero->id) == localHero);
        A2Map<uint32_t, int32_t> carriers;
        for (const SGameSliceMagicDummies& record : slice.m_MagicDummies)
            carriers.Set(record.m_Id, 1);
        const D3DXVECTOR3 unset(kGameSliceUnset, kGameSliceUnset, kGameSliceUnset);
        for (const auto& entry : carriers)
            GameSliceRequire(control->GetMagicDummy(entry.first, unset, false) != nullptr);
        GameSliceRequire(control->GetMagicDummy(1, unset, false) == nullptr || carriers.Contains(1));
    }

    CHero* localHero = nullptr;
    CClientGameControl* control = nullptr;
};

// A loaded slice applied to the small world, then the world built into a
// slice again, which must store and load back whole.
void ApplyAndBuildAgain(const SGameSlice& loaded)
{
    CBattleForInput input;
    CBattleFixture& battle = input.Battle();
    SGameSliceWorld world(battle);
    SGameSlice slice = loaded;
    world.control->BuildGameSlice(slice, false);
    world.Check(*battle.Entities(), slice);
    SGameSlice rebuilt;
    world.control->BuildGameSlice(rebuilt, true);
    C2Archive stored;
    rebuilt.Serialize(stored);
    stored.RewindForLoad();
    SGameSlice again;
    GameSliceRequire(LoadGameSlice(stored, again));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Peers' archives are read at the archive's own version.
    const uint32_t version = C2Archive::CurrentVersion;
    auto store = [](auto& record, C2Archive& archive) { record.Serialize(archive); };

    C2Archive archive;
    OpenForLoad(archive, data, size, version);
    SGameSlice slice;
    if (LoadGameSlice(archive, slice))
    {
        RequireStableStore(slice, version, store, [](SGameSlice& record, C2Archive& in) { return LoadGameSlice(in, record); });
        ApplyAndBuildAgain(slice);
    }

    C2Archive realmArchive;
    OpenForLoad(realmArchive, data, size, version);
    SRealmSlice realm;
    if (LoadRealmSlice(realmArchive, realm))
        RequireStableStore(realm, version, store, [](SRealmSlice& record, C2Archive& in) { return LoadRealmSlice(in, record); });
    return 0;
}
