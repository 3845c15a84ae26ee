// The map state capture under random levels: players (computer, human, NPC),
// soldiers dead, alive or walking off, soldier flags with and without timers,
// squads over existing and missing members, traps in any facing, explored
// grids ready or not, relations, soldiers leaving the registry, saving
// switched off, and captures in between. After every capture: the record is
// the one stored for the map, the battle core runs on a copy of it with the
// same bytes, it holds only standing soldiers with unlimited flags and never
// the time stop, keeps only gangs with a standing member, and its stored form
// loads and stores to the same bytes; a squad of dead or missing members has
// ended (game event 40) before the capture.
#include "ai/CAISquad.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/StateArchiveVersions.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kMapCaptureFuzzMaxOps = 256;
constexpr int32_t kMapCaptureFuzzMaxPlayers = 6;
constexpr int32_t kMapCaptureFuzzMaxSoldiers = 64;

#define MapCaptureFuzzRequire(condition) MapCaptureFuzzRequireAt((condition), __LINE__)

void MapCaptureFuzzRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "map_capture: the rule at line %d is broken\n", line);
    std::abort();
}

// A squad whose member list is written as it stands, missing units included.
class CMapCaptureFuzzSquad : public CAISquad
{
public:
    void AddMemberId(uint32_t id)
    {
        if (!members.Contains(id))
            members.Add(id);
    }
};

class CMapCaptureFuzzInput
{
public:
    CMapCaptureFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    float Coordinate() { return static_cast<float>(static_cast<int32_t>(Byte()) * 8 - 1024); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// A squad's end (game event 40) comes with no member left.
class CMapCaptureFuzzSquadEnds : public CEventHandler
{
public:
    CMapCaptureFuzzSquadEnds() { Register(this, E2EVENT_SQUAD_GONE); }
    ~CMapCaptureFuzzSquadEnds() override { Unregister(this, E2EVENT_SQUAD_GONE); }
    void OnEvent(E2Event, uint64_t squadId, void*) override
    {
        const CEntityManager* entities = CMainCore::FindEntityManager();
        const CAISquad* squad = entities != nullptr ? entities->GetSquad(static_cast<uint32_t>(squadId)) : nullptr;
        MapCaptureFuzzRequire(squad != nullptr && squad->GetMembers().IsEmpty());
    }
};

std::vector<uint8_t> MapCaptureFuzzStore(C2MapData& map)
{
    C2Archive archive;
    map.Serialize(archive);
    return ArchiveBytes(archive);
}

struct SMapCaptureFuzzWorld
{
    SMapCaptureFuzzWorld()
    {
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        battle.Core()->SetScriptingModule(new CScriptingModule());
        profile->SavingAllowed = true;
        C2MapData map;
        map.name = u"Fuzzmoor";
        map.localplayer = 0;
        map.randomencounters.Add(3);
        map.randomencountercountmin = 1;
        map.exploredcells.Add(5);
        battle.Battle()->SetMapDescription(&map);
        local = battle.AddPlayer(false);
        battle.SetLocalPlayer(local);
        players.push_back(local);
    }

    CPlayer* PickPlayer(uint8_t byte) { return players[byte % players.size()]; }
    CSoldier* PickSoldier(uint8_t byte)
    {
        const auto& soldiers = battle.Entities()->GetSoldiers();
        if (soldiers.GetCount() == 0)
            return nullptr;
        int32_t skip = byte % soldiers.GetCount();
        for (const auto& entry : soldiers)
            if (skip-- == 0)
                return entry.second;
        return nullptr;
    }

    void Check(C2MapData* captured, bool expected)
    {
        const C2String key(u"fuzzmoor");
        if (!expected)
        {
            MapCaptureFuzzRequire(captured == nullptr);
            return;
        }
        MapCaptureFuzzRequire(captured != nullptr);
        MapCaptureFuzzRequire(profile->MapDescriptions.GetCount() == 1);
        MapCaptureFuzzRequire(profile->MapDescriptions.FindValue(key) == captured);
        C2MapData* running = battle.Battle()->GetMapDescription();
        MapCaptureFuzzRequire(running != nullptr && running != captured);
        MapCaptureFuzzRequire(captured->localplayer == -1 && captured->randomencounters.IsEmpty() &&
                              captured->randomencountercountmin == -1 && !captured->gamestate);

        CEntityManager* entities = battle.Entities();
        // A squad whose members were all dead or gone has ended before the capture.
        for (const auto& entry : entities->m_Squads)
        {
            bool standing = entry.second->GetMembers().IsEmpty();
            for (uint32_t member : entry.second->GetMembers())
                if (CSoldier* soldier = entities->GetSoldier(member))
                    standing |= soldier->IsAlive();
            MapCaptureFuzzRequire(standing);
        }
        const int32_t playerCount = captured->player.GetCount();
        for (const C2PlayerData& player : captured->player)
        {
            MapCaptureFuzzRequire(player.enemy.GetCount() + player.ally.GetCount() == playerCount + 1);
            for (int32_t index : player.enemy)
                MapCaptureFuzzRequire(index >= -1 && index < playerCount);
            // A kept gang has a standing member: a squad of the dead ended before the capture.
            for (int32_t gang = 0; gang < player.aigang.GetCount(); ++gang)
            {
                bool member = false;
                for (const C2SoldierData& record : player.soldier)
                    member |= record.aigangindex == gang;
                MapCaptureFuzzRequire(member);
            }
            for (const C2SoldierData& record : player.soldier)
            {
                CSoldier* soldier = entities->GetSoldier(static_cast<uint32_t>(record.id));
                MapCaptureFuzzRequire(soldier != nullptr && soldier->IsAlive() && !soldier->IsLeavingByMoveNPC());
                MapCaptureFuzzRequire(soldier->GetPlayerId() == static_cast<uint32_t>(player.id));
                MapCaptureFuzzRequire(record.aigangindex >= -1 && record.aigangindex < player.aigang.GetCount());
                for (uint32_t flag : record.flags)
                {
                    MapCaptureFuzzRequire(flag < static_cast<uint32_t>(CSoldier::kFlagCount) &&
                                          flag != SOLDIERFLAG_TIMESTOP);
                    MapCaptureFuzzRequire(soldier->GetFlag(static_cast<int32_t>(flag)).on &&
                                          soldier->GetFlag(static_cast<int32_t>(flag)).time == -1.0f);
                }
            }
        }
        for (const C2NPCData& record : captured->npc)
        {
            CSoldier* soldier = entities->GetSoldier(static_cast<uint32_t>(record.id));
            MapCaptureFuzzRequire(soldier != nullptr && soldier->IsAlive() && !soldier->IsLeavingByMoveNPC());
        }
        MapCaptureFuzzRequire(captured->traps.GetCount() == entities->m_Traps.GetCount());
        for (const C2TrapData& trap : captured->traps)
            MapCaptureFuzzRequire(trap.direction == 1 || trap.direction == 2 || trap.direction == 4 ||
                                  trap.direction == 8 || trap.direction == 9);
        const int32_t cells = profile->ExploredWidth * profile->ExploredHeight;
        for (int32_t cell : captured->exploredcells)
            MapCaptureFuzzRequire(!profile->ExploredGridReady || (cell >= 0 && cell < cells));

        const std::vector<uint8_t> stored = MapCaptureFuzzStore(*captured);
        MapCaptureFuzzRequire(MapCaptureFuzzStore(*running) == stored);
        C2Archive load;
        OpenForLoad(load, stored.data(), stored.size(), gamedata::kVersionCurrent);
        C2MapData again;
        MapCaptureFuzzRequire(again.Load(load) && load.GetRemaining() == 0);
        MapCaptureFuzzRequire(MapCaptureFuzzStore(again) == stored);
    }

    CBattleForInput inputBattle;

    CBattleFixture& battle = inputBattle.Battle();
    CMapCaptureFuzzSquadEnds ends;
    CCharacterProfile* profile = nullptr; // owned by the main core
    CPlayer* local = nullptr;
    std::vector<CPlayer*> players;
    std::vector<CMapCaptureFuzzSquad*> squads; // owned by the registry
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMapCaptureFuzzInput in(data, size);
    SMapCaptureFuzzWorld world;
    CEntityManager* entities = world.battle.Entities();
    CCharacterProfile* profile = world.profile;
    for (int32_t op = 0; op < kMapCaptureFuzzMaxOps && !in.Empty(); ++op)
    {
        switch (in.Byte() % 12)
        {
        case 0: // a player: computer, human or NPC
        {
            const uint8_t kind = in.Byte() % 3;
            if (static_cast<int32_t>(world.players.size()) >= kMapCaptureFuzzMaxPlayers)
                break;
            CPlayer* player = world.battle.AddPlayer(kind == 0);
            player->SetNPC(kind == 2);
            world.players.push_back(player);
            break;
        }
        case 1: // a soldier, alive or not
        {
            CPlayer* player = world.PickPlayer(in.Byte());
            const uint8_t options = in.Byte();
            const float x = in.Coordinate();
            const float y = in.Coordinate();
            if (entities->GetSoldiers().GetCount() >= kMapCaptureFuzzMaxSoldiers)
                break;
            CBattleFixture::SSoldierOptions soldierOptions;
            soldierOptions.alive = (options & 1) == 0;
            soldierOptions.appeared = (options & 2) == 0;
            CSoldier* soldier = world.battle.AddSoldier(player, D3DXVECTOR3(x, y, 0.0f), soldierOptions);
            soldier->SetDirection(D3DXVECTOR3(static_cast<float>(options % 3) - 1.0f,
                                              static_cast<float>((options >> 2) % 3) - 1.0f, 0.0f));
            soldier->SetName(options & 4 ? C2String(u"Named") : C2String());
            break;
        }
        case 2: // a flag with a timer or without limit, on or off
        {
            CSoldier* soldier = world.PickSoldier(in.Byte());
            const uint8_t flag = in.Byte() % CSoldier::kFlagCount;
            const uint8_t how = in.Byte();
            if (soldier == nullptr)
                break;
            const float time = (how & 1) != 0 ? -1.0f : static_cast<float>(how >> 1) * 0.25f;
            soldier->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), (how & 2) == 0, time, true);
            break;
        }
        case 3: // the MoveNPC mark
        {
            CSoldier* soldier = world.PickSoldier(in.Byte());
            if (soldier != nullptr)
                soldier->SetLeavingByMoveNPC(!soldier->IsLeavingByMoveNPC());
            break;
        }
        case 4: // a squad
        {
            auto* squad = new CMapCaptureFuzzSquad();
            squad->SetName(C2String(u"Gang"));
            if (!entities->AddSquad(squad))
            {
                delete squad;
                break;
            }
            world.squads.push_back(squad);
            break;
        }
        case 5: // a member id, existing or not, joins a squad
        {
            const uint8_t which = in.Byte();
            const uint8_t member = in.Byte();
            if (world.squads.empty())
                break;
            CMapCaptureFuzzSquad* squad = world.squads[which % world.squads.size()];
            CSoldier* soldier = (member & 1) != 0 ? world.PickSoldier(member >> 1) : nullptr;
            if (soldier == nullptr)
            {
                squad->AddMemberId(1000u + (member >> 1));
                break;
            }
            // A unit that can join does so as the game joins it (leaving its
            // squad); one that cannot (dead, no AI) is listed as such a member
            // stays listed, in one squad only, as the game keeps it.
            squad->AddSoldier(soldier->id);
            bool listed = false;
            for (const CMapCaptureFuzzSquad* other : world.squads)
                listed |= other->GetMembers().Contains(soldier->id);
            if (!listed)
                squad->AddMemberId(soldier->id);
            break;
        }
        case 6: // a trap in any facing
        {
            const uint8_t facing = in.Byte();
            const float x = in.Coordinate();
            CTrap* trap = entities->CreateTrap(100u + (facing & 3));
            if (trap == nullptr)
                break;
            trap->SetPosition(D3DXVECTOR3(x, 0.0f, 0.0f));
            trap->SetDirection(D3DXVECTOR3(static_cast<float>(facing % 3) - 1.0f,
                                           static_cast<float>((facing >> 2) % 3) - 1.0f, 0.0f));
            break;
        }
        case 7: // an explored grid, ready or not
        {
            const uint8_t shape = in.Byte();
            const int32_t width = 1 + (shape & 7);
            const int32_t height = 1 + ((shape >> 3) & 7);
            profile->ExploredWidth = width;
            profile->ExploredHeight = height;
            profile->ExploredGrid.assign(static_cast<size_t>(width * height), 0);
            for (uint8_t& cell : profile->ExploredGrid)
                cell = (in.Byte() & 1) != 0 ? 255 : 0;
            profile->ExploredGridReady = (shape & 64) == 0;
            break;
        }
        case 8: // relations, the local player included
        {
            CPlayer* a = world.PickPlayer(in.Byte());
            CPlayer* b = world.PickPlayer(in.Byte());
            const bool enemy = (in.Byte() & 1) != 0;
            if (enemy)
                a->AddEnemy(b->id);
            else
                a->RemoveEnemy(b->id);
            break;
        }
        case 9: // a soldier leaves the registry; squads keep its id
        {
            CSoldier* soldier = world.PickSoldier(in.Byte());
            entities->DeleteSoldier(soldier);
            break;
        }
        case 10: // saving switched off and on
            profile->SavingAllowed = !profile->SavingAllowed;
            break;
        default: // a capture
        {
            C2MapData* before = profile->MapDescriptions.FindValue(C2String(u"fuzzmoor"));
            C2MapData* captured = profile->CaptureMapState();
            world.Check(captured, profile->SavingAllowed);
            if (!profile->SavingAllowed)
                MapCaptureFuzzRequire(profile->MapDescriptions.FindValue(C2String(u"fuzzmoor")) == before);
            break;
        }
        }
    }
    profile->SavingAllowed = true;
    world.Check(profile->CaptureMapState(), true);
    return 0;
}
