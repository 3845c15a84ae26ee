/*
 * Holds a player's soldiers and enemy ids, and answers for modifiers and spells that belong to the
 * player itself. A soldier's player pointer, its order number and its entry in the awake list
 * change together in AddHero and RemoveHero, and Load uses these two as well. Each change of the
 * soldier list takes a new revision from a counter shared by all players, which the cached name
 * hashes check. Modifier sums add the world's share to the player's own. Commands go either to the
 * named soldier or to one of the player's spells.
 */
#include "units/players/CPlayer.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/C2Modifier.h"
#include "skills/C2Spell.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Modifier.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <atomic>

CPlayer::CPlayer() : CIDHolder(EID_PLAYER)
{
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
    CreateComponent(COMPONENT_CASTER);
}

CPlayer::~CPlayer() = default;

namespace
{
std::atomic<uint64_t> s_playerHeroesRevision{0};
} // namespace

uint64_t CPlayer::NextHeroesRevision()
{
    // One counter serves all players, so no two changes, even of different players, get the same
    // number; the first one handed out is 1.
    return ++s_playerHeroesRevision;
}

uint64_t CPlayer::GetLatestHeroesRevision()
{
    return s_playerHeroesRevision.load();
}

void CPlayer::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        // Load reads the fields back in exactly this order, so a field added or moved here must
        // change there too.
        CIDHolder::Serialize(archive);
        archive.WriteInt32(heroes.GetCount());
        // Soldiers are stored by id only, and a null entry as 0, so the soldiers themselves must
        // already exist when the form is loaded.
        for (CSoldier* unit : heroes)
            archive.WriteInt32(unit != nullptr ? unit->id : 0u);
        archive.WriteInt32(enemyPlayerIds.GetCount());
        for (uint32_t enemy : enemyPlayerIds)
            archive.WriteInt32(enemy);
        archive.WriteBool(aiControlled);
        archive.WriteString(name);
        archive.WriteInt32(colour);
        return;
    }
    Load(archive, CMainCore::FindEntityManager());
}

void CPlayer::Load(C2Archive& archive, CEntityManager* units)
{
    // Read into temporaries: a form whose counts run past its bytes fails
    // without leaving half a player behind.
    SIDHolder identity;
    archive.SerializeID(identity);
    int32_t unitCount = 0;
    archive.ReadInt32(unitCount);
    // The count is checked against the bytes left, at 4 per id, before the loop, so a damaged
    // count cannot make the array grow far beyond the data.
    if (archive.HasOverrun() || !archive.CanRead(unitCount, 4))
    {
        archive.SetOverrun();
        return;
    }
    A2Array<uint32_t> unitIds;
    for (int32_t index = 0; index < unitCount; ++index)
    {
        uint32_t unitId = 0;
        archive.ReadInt32(unitId);
        unitIds.Add(unitId);
    }
    int32_t enemyCount = 0;
    archive.ReadInt32(enemyCount);
    if (archive.HasOverrun() || !archive.CanRead(enemyCount, 4))
    {
        archive.SetOverrun();
        return;
    }
    A2Array<uint32_t> enemies;
    for (int32_t index = 0; index < enemyCount; ++index)
    {
        uint32_t enemy = 0;
        archive.ReadInt32(enemy);
        enemies.Add(enemy);
    }
    bool ai = false;
    C2String loadedName;
    uint32_t loadedColour = 0;
    archive.ReadBool(ai);
    archive.SerializeString(loadedName);
    archive.ReadInt32(loadedColour);
    if (archive.HasOverrun())
        return;
    // A form of another kind of object is not a player's.
    if (identity.kind != EID_PLAYER)
    {
        archive.SetOverrun();
        return;
    }

    // Nothing of this player was touched before this point, so each early return above leaves it
    // as it was. From here on nothing can fail.
    id = identity.id;
    kind = identity.kind;
    // Each soldier leaves through RemoveHero rather than by clearing the array, because its player
    // pointer, order number and awake entry must be reset as well.
    while (!heroes.IsEmpty())
        RemoveHero(heroes[heroes.GetCount() - 1]);
    // A unit that no longer exists is skipped; one that another player holds
    // moves here, so that it stays in exactly one list.
    for (uint32_t unitId : unitIds)
        if (CSoldier* unit = units != nullptr ? units->GetSoldier(unitId) : nullptr)
            AddHero(unit);
    enemyPlayerIds = enemies;
    aiControlled = ai;
    name = loadedName;
    colour = loadedColour;
}

// Without a modifier component the player's own share is 0, and without a battle or world only
// that share is returned.
float CPlayer::GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other)
{
    float sum = 0.0f;
    if (const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        sum = SumModifierValues(modifiers->GetModifiers(), modifierKind, property, other);
    // World-wide modifiers count for every player.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CWorld* world = battle->GetWorld())
            sum += world->GetModifierValue(modifierKind, property, other);
    return sum;
}

void CPlayer::GetModifierSums(EProperty property, CIDHolder* other, float sums[3])
{
    sums[0] = sums[1] = sums[2] = 0.0f;
    if (const auto* modifiers = static_cast<const CComponent_Modifier*>(GetComponent(COMPONENT_MODIFIER)))
        SumModifierGroups(modifiers->GetModifiers(), property, other, sums);
    // World-wide modifiers count for every player.
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        if (CWorld* world = battle->GetWorld())
        {
            // The world fills an array of its own, which is then added, so the player's sums are
            // not overwritten: 1, 0, 2 and a shared 0, 3, 1 give 1, 3, 3.
            float shared[3];
            world->GetModifierSums(property, other, shared);
            for (int32_t kind = 0; kind < 3; ++kind)
                sums[kind] += shared[kind];
        }
}

void CPlayer::GetHeroList(A2List<CSoldier*>& out)
{
    out.Clear();
    for (CSoldier* unit : heroes)
        out.PushBack(unit);
}

void CPlayer::GetEnemyHeroes(A2List<CSoldier*>& out)
{
    out.Clear();
    // An enemy id that no longer resolves to a player adds nothing, so the result can be shorter
    // than the list of ids suggests.
    for (int32_t index = 0; index < enemyPlayerIds.GetCount(); ++index)
        if (CPlayer* enemy = GetEnemy(index))
            for (CSoldier* unit : enemy->heroes)
                out.PushBack(unit);
}

CPlayer* CPlayer::GetEnemy(int32_t index)
{
    if (index < 0 || index >= enemyPlayerIds.GetCount())
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetPlayer(enemyPlayerIds[index]) : nullptr;
}

void CPlayer::AddEnemyPlayer(CPlayer* other)
{
    if (other != nullptr)
        AddEnemy(other->id);
}

// Tells the other users first and then changes the local list; without a shared realm control only
// the local change happens. The message is sent even if the local list already agrees.
void CPlayer::SetEnemy(uint32_t otherId, bool enemy)
{
    if (CRealmControl* realm = GetSharedRealmControl())
    {
        SGCM_SetPlayerEnemy message;
        // Both ids travel as their low 16 bits, while the local list keeps the full 32-bit value.
        message.m_PlayerId = static_cast<uint16_t>(id & 0xFFFF);
        message.m_OtherId = static_cast<uint16_t>(otherId & 0xFFFF);
        message.m_Enemy = enemy ? 1 : 0;
        const auto record = message.ToRecord();
        realm->SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
    if (enemy)
        AddEnemy(otherId);
    else
        RemoveEnemy(otherId);
}

namespace
{
// The largest finite float marks a point that was not given. IssueCommand compares x with it
// exactly, so whoever fills a command must use this very value.
constexpr float kUnsetCoordinate = 3.4028235e38f;
} // namespace

// A command with a unit id is handed to that soldier, whose answer is returned. Without one only a
// cast is accepted, and a target takes precedence over a point when both are set.
bool CPlayer::IssueCommand(const SBattleCommand& command)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (command.UnitId != 0)
    {
        CSoldier* unit = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(command.UnitId)) : nullptr;
        return unit != nullptr && unit->GiveCommand(SBattleCommand(command));
    }
    if (command.Kind != SBattleCommand::KIND_CAST)
        return false;
    // A player casts through its own learned spells (a script's or a faction's power).
    const auto* caster = static_cast<const CComponent_Caster*>(GetComponent(COMPONENT_CASTER));
    C2Spell* spell = caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(command.SkillId)) : nullptr;
    if (spell == nullptr)
        return false;
    if (command.Target.id != 0 || command.Target.kind != 0)
    {
        if (spell->OnCast())
            spell->CreateMagic(command.Target, CIDHolder::NoPosition());
        // The answer is true even when OnCast refuses and no magic is created: it tells that the
        // spell and its target were found, not that the cast took place.
        return true;
    }
    if (command.Point.x == kUnsetCoordinate)
        return false; // no target and no point: nothing to cast at
    if (spell->OnCast())
    {
        CMainCore* core = CMainCore::FindInstance();
        const C2QuadNet* net = core != nullptr ? core->GetQuadNet() : nullptr;
        // The command's point is used for x and y only, so the height comes from the navigation
        // net, or is 0 when there is none.
        const float height = net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, command.Point.x, command.Point.y)
                                            : 0.0f;
        spell->CreateMagicAt(D3DXVECTOR3(command.Point.x, command.Point.y, height),
                             D3DXVECTOR3(command.Direction.x, command.Direction.y, 0.0f));
    }
    return true;
}

void CPlayer::AddHero(CSoldier* unit)
{
    if (unit == nullptr)
        return;
    // The soldier must leave its old list while it still has its old order number, since the awake
    // entry is looked up by it. If the previous player is this one, the soldier simply moves to
    // the end of the list.
    if (CPlayer* previous = unit->GetPlayer())
        previous->RemoveHero(unit);
    unit->SetPlayer(this);
    // Numbers only rise and are not reused on removal: if soldiers 1, 2 and 3 are listed and 2
    // leaves and returns, it becomes 4. This keeps the awake list in step with the end of heroes.
    // It must be set before the Insert below, which sorts by it.
    unit->SetHeroOrder(++lastHeroOrder);
    heroes.Add(unit);
    heroesRevision = NextHeroesRevision();
    if (!unit->IsDormant())
        awakeHeroes.Insert(unit, unit->GetHeroOrder());
}

// Brings the awake list in line with the soldier's present dormant state, so it has to be called
// after that state has changed. When the two already agree nothing is touched and the list's
// revision stays.
void CPlayer::NoteWakeState(CSoldier* unit)
{
    // A soldier that only points here (a copy of a listed one) is in no list.
    if (unit == nullptr || unit->GetPlayer() != this || unit->GetHeroOrder() == 0)
        return;
    const bool listed = awakeHeroes.Contains(unit, unit->GetHeroOrder());
    const bool awake = !unit->IsDormant();
    if (awake && !listed)
        awakeHeroes.Insert(unit, unit->GetHeroOrder());
    else if (!awake && listed)
        awakeHeroes.Remove(unit, unit->GetHeroOrder());
}

// Gives one hash per soldier at the same index as in heroes, 0 for a null entry. The array is
// rebuilt when the soldier list or any unit name has changed since the last call, so a reference
// kept by a caller may see its contents replaced by a later call.
const A2Array<uint32_t>& CPlayer::GetHeroNameHashes() const
{
    // Read before the hashes are collected, so a name changed during the rebuild leaves an older
    // revision stored and the next call rebuilds again.
    const uint64_t names = CUnitActor::GetNameRevision();
    if (heroNameHashesRevision != heroesRevision || heroNameHashesNames != names ||
        heroNameHashes.GetCount() != heroes.GetCount())
    {
        heroNameHashes.Clear();
        for (const CSoldier* soldier : heroes)
            heroNameHashes.Add(soldier != nullptr ? soldier->GetLowerNameHash() : 0u);
        heroNameHashesRevision = heroesRevision;
        heroNameHashesNames = names;
    }
    return heroNameHashes;
}

void CPlayer::RemoveHero(CSoldier* unit)
{
    if (unit == nullptr)
        return;
    // The pointer is cleared even for a soldier that is not in the list, such as a copy that only
    // points here; the order number and revision change only for a listed one.
    unit->SetPlayer(nullptr);
    const int32_t index = heroes.Find(unit);
    if (index >= 0)
    {
        heroes.RemoveAt(index);
        heroesRevision = NextHeroesRevision();
        // This must come before the order is reset to 0, or the awake entry would not be found and
        // would stay behind. For a dormant soldier, which has no entry, the call does nothing.
        awakeHeroes.Remove(unit, unit->GetHeroOrder());
        unit->SetHeroOrder(0);
    }
}

bool CPlayer::IsEnemyId(uint32_t id)
{
    return enemyPlayerIds.Contains(id);
}

bool CPlayer::IsEnemy(CPlayer* other)
{
    return other != nullptr && IsEnemyId(other->id);
}

int32_t CPlayer::GetEnemyCount()
{
    return enemyPlayerIds.GetCount();
}

uint32_t CPlayer::GetEnemyId(int32_t index)
{
    // An index out of range gives 0 instead of reading past the array.
    return index >= 0 && index < enemyPlayerIds.GetCount() ? enemyPlayerIds[index] : 0;
}

void CPlayer::AddEnemy(uint32_t id)
{
    // Keeping each id once lets RemoveEnemy end the enmity by taking out a single entry.
    if (!enemyPlayerIds.Contains(id))
        enemyPlayerIds.Add(id);
}

void CPlayer::RemoveEnemy(uint32_t id)
{
    const int32_t index = enemyPlayerIds.Find(id);
    if (index >= 0)
        enemyPlayerIds.RemoveAt(index);
}
