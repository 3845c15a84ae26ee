#pragma once
// One side of a battle: the human player, another human in a networked game,
// or a computer-controlled faction. It keeps the units that belong to it, the
// players it is hostile to, a name and a colour; player-wide modifiers and
// spells live in its component owner.
#include "foundation/A2Array.h"
#include "foundation/A2List.h"
#include "foundation/C2String.h"
#include "foundation/CIDHolder.h"
#include "units/players/CAwakeSoldierList.h"
#include "units/components/CComponentOwner.h"

#include <cstdint>

class CSoldier;
class CEntityManager;
class SBattleCommand;

class CPlayer : public CIDHolder, public CComponentOwner
{
public:
    CPlayer();
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;
    ~CPlayer() override;

    // Loading takes the listed units from the main core's registry.
    void Serialize(C2Archive& archive) override;
    // Reads a stored player, taking its units from the given registry: a
    // registry loading its stored form passes the one it is filling, so that
    // no player ends up holding a unit of the registry it replaces.
    void Load(C2Archive& archive, CEntityManager* units);
    CPlayer* GetPlayer() override { return this; }
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;
    void GetModifierSums(EProperty property, CIDHolder* other, float sums[3]) override;
    void Init() override {}
    void AfterLoad() override {}

    void AddHero(CSoldier* unit);
    void RemoveHero(CSoldier* unit);
    void GetHeroList(A2List<CSoldier*>& out);
    void GetEnemyHeroes(A2List<CSoldier*>& out);
    bool IsEnemyId(uint32_t id);
    bool IsEnemy(CPlayer* other);
    int32_t GetEnemyCount();
    uint32_t GetEnemyId(int32_t index);
    CPlayer* GetEnemy(int32_t index);
    void AddEnemy(uint32_t id);
    void AddEnemyPlayer(CPlayer* other);
    void RemoveEnemy(uint32_t id);
    void SetEnemy(uint32_t id, bool enemy);
    void SetAIControlled(bool on) { aiControlled = on; }
    bool IssueCommand(const SBattleCommand& command);
    // Called every frame; a player has nothing to do.
    void Update() {}

    const C2String& GetName() const { return name; }
    void SetName(const C2String& text) { name = text; }
    uint32_t GetColour() const { return colour; }
    void SetColour(uint32_t argb) { colour = argb; }
    bool IsAIControlled() const { return aiControlled; }
    // The player that owns the map's NPC soldiers.
    void SetNPC(bool on) { npc = on; }
    bool IsNPC() const { return npc; }
    const A2Array<CSoldier*>& GetHeroes() const { return heroes; }
    // Changes with every change of the list, and no two lists (of this or
    // another player, before or after) share one: a copy of the list taken at
    // a revision still matches it while the revision is the same.
    uint64_t GetHeroesRevision() const { return heroesRevision; }
    // The lower-cased name hash of each soldier of GetHeroes, in the same
    // order (0 for an empty entry): scripts search every player's soldiers by
    // name, and a packed list spares them a visit to each soldier.
    const A2Array<uint32_t>& GetHeroNameHashes() const;
    // The newest revision any player's list took (a new player takes one
    // too): moves whenever any list of any player changes.
    static uint64_t GetLatestHeroesRevision();
    // The soldiers of GetHeroes that are not dormant, in the same order.
    const CAwakeSoldierList& GetAwakeHeroes() const { return awakeHeroes; }
    // Told by a soldier of this player whose dormancy may have changed: it
    // joins or leaves the awake list.
    void NoteWakeState(CSoldier* unit);

protected:
    static uint64_t NextHeroesRevision();

    C2String name;
    A2Array<CSoldier*> heroes; // not owned
    uint64_t heroesRevision = NextHeroesRevision();
    CAwakeSoldierList awakeHeroes;
    // The order number of the last soldier that joined (CSoldier::GetHeroOrder).
    uint64_t lastHeroOrder = 0;
    // Rebuilt when the list or any unit's name changed since.
    mutable A2Array<uint32_t> heroNameHashes;
    mutable uint64_t heroNameHashesRevision = 0;
    mutable uint64_t heroNameHashesNames = 0;
    A2Array<uint32_t> enemyPlayerIds;
    bool aiControlled = false;
    uint32_t colour = 0xff000000;
    bool npc = false;
};
