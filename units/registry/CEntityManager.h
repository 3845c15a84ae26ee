#pragma once
// The registry of every game object that lives in a battle: soldiers (heroes
// and companions among them), players, artifacts, spells, traps, AI squads,
// plain unit actors, critters and body parts, each kind in a map by id. Other
// code walks the maps directly, in ascending id order. One instance for the
// whole run; emptied between levels.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/A2MapIndex.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <utility>
#include <vector>

class C2Archive;
class C2MapData;
class C2Skill;
class C2Spell;
class CAISquad;
class CArtifact;
class CBodyPartBase;
class CCritter;
class CHero;
class CIDHolder;
class CMovingUnitActor;
class CPlayer;
class CSoldier;
class CSoldierPropertiesMap;
class CTrap;
class CUnitActor;
class CUnitSoldierHeroProperties;
class SIDHolder;

class CEntityManager
{
public:
    explicit CEntityManager(CSoldierPropertiesMap* soldierProperties);
    CEntityManager(const CEntityManager&) = delete;
    CEntityManager& operator=(const CEntityManager&) = delete;
    // Empties the registry first.
    virtual ~CEntityManager();

    // Loading reads into a fresh registry and takes its soldiers, players and
    // artifacts only when all of it was read; false leaves the registry as it was.
    // A record is refused when its object reads another id or kind than the
    // record names, or when the list already holds its id; after a load the id
    // counters stand above every loaded id.
    virtual bool Serialize(C2Archive& archive);
    virtual void ResolveReferences();

    // Look-ups; null when the id is not registered.
    CSoldier* GetSoldier(uint32_t id) const { return m_SoldierIndex.FindValue(m_Soldiers, id); }
    CHero* GetHero(uint32_t id) const { return m_Heroes.FindValue(id); }
    // Moves on whenever a hero enters or leaves the registry: a hero kept by id
    // and pointer beside it stands while this stays.
    uint64_t GetHeroesKeyRevision() const { return m_Heroes.GetKeyRevision(); }
    CPlayer* GetPlayer(uint32_t id) const { return m_Players.FindValue(id); }
    const A2Map<uint32_t, CPlayer*>& GetPlayers() const { return m_Players; }
    // Moves whenever a player enters or leaves this registry, any player's
    // soldier list changes, or any unit is renamed: everything a search of the
    // players' soldiers by name reads, so that a miss can be kept until then.
    uint64_t GetPlayerSoldiersRevision() const;
    // Every soldier, heroes and companions too, by id.
    const A2Map<uint32_t, CSoldier*>& GetSoldiers() const { return m_Soldiers; }
    using SoldierEntry = A2Map<uint32_t, CSoldier*>::MapType::value_type;
    // The entries of GetSoldiers, in the same id order, as one contiguous list:
    // a walk over the whole registry (an explosion's reach) reads no tree. The
    // entries are the map's own, so values read through them are current; the
    // list is rebuilt at the first call after a soldier entered or left the map.
    const std::vector<const SoldierEntry*>& GetSoldierEntries() const;
    // The entry of GetSoldiers under the id, null when there is none.
    const SoldierEntry* FindSoldierEntry(uint32_t id) const { return m_SoldierIndex.Find(m_Soldiers, id); }
    // Never 0, unique among all registries of the process, and moved on
    // whenever a soldier enters or leaves this one: an entry kept beside the
    // same stamp still stands, also after a registry made at a freed one's
    // address.
    uint64_t GetSoldierKeysStamp() const { return m_SoldierKeysStamp.Of(m_Soldiers.GetKeyRevision()); }
    // The same for the critters: moves whenever a critter enters or leaves.
    uint64_t GetCritterKeysStamp() const { return m_CritterKeysStamp.Of(m_Critters.GetKeyRevision()); }
    CArtifact* GetArtifact(uint32_t id) const { return m_Artifacts.FindValue(id); }
    C2Spell* GetSpell(uint32_t id) const { return m_Spells.FindValue(id); }
    CTrap* GetTrap(uint32_t id) const { return m_Traps.FindValue(id); }
    // Every trap of the battle, by id.
    const A2Map<uint32_t, CTrap*>& GetTraps() const { return m_Traps; }
    CAISquad* GetSquad(uint32_t id) const { return m_Squads.FindValue(id); }
    CUnitActor* GetUnitActor(uint32_t id) const { return m_UnitActors.FindValue(id); }
    // Every unit actor (NPCs and the like), by id.
    const A2Map<uint32_t, CUnitActor*>& GetUnitActors() const { return m_UnitActors; }
    CCritter* GetCritter(uint32_t id) const { return m_Critters.FindValue(id); }
    // Every critter, by id.
    const A2Map<uint32_t, CCritter*>& GetCritters() const { return m_Critters; }
    using CritterEntry = A2Map<uint32_t, CCritter*>::MapType::value_type;
    // The entries of GetCritters whose critter data has this "crittertype", in id
    // order, as one contiguous list: an animal looking for the nearest of a kind
    // reads no tree and skips the other kinds. The entries are the map's own (a
    // value is read current, so a caller checks the kind of what it reads); the
    // lists are rebuilt at the first call after a critter entered or left the map.
    const std::vector<const CritterEntry*>& GetCritterEntriesOfType(int32_t crittertype) const;
    CBodyPartBase* GetBodyPart(uint32_t id) const { return m_BodyParts.FindValue(id); }
    CUnitSoldierHeroProperties* GetUnitProperties(uint32_t nameHash);
    CIDHolder* FindObject(int32_t kind, uint32_t id);
    CMovingUnitActor* GetSoldierByHolder(const SIDHolder& holder);

    // Creation; each object takes its id from its constructor.
    CHero* CreateHero(uint32_t propertiesId);
    CSoldier* CreateUnitFromProperties(uint32_t propertiesId);
    CSoldier* CreateUnitByName(const C2String& name);
    CUnitActor* CreateUnitActor(uint32_t propertiesId);
    CCritter* CreateCritter(uint32_t propertiesId);
    // Soldiers (heroes too) take ids from 1 to this: the messages that name
    // them to the peers carry 16 bits. A creation with every such id held is refused.
    static constexpr uint32_t kLargestSoldierId = 65535;
    // Ids for units that will be made with them later (a joining user's
    // hero and companion): free, distinct, within the 16 bits; the counter
    // is left after the last. False (logged) when there are not enough.
    bool ReserveSoldierIds(uint32_t* ids, int32_t count);
    CHero* CreateHeroByName(const C2String& name);
    CUnitActor* CreateUnitActorByName(const C2String& name);
    CCritter* CreateCritterByName(const C2String& name);
    CPlayer* CreatePlayer();
    CAISquad* CreateSquad();
    CArtifact* CreateArtifact();
    C2Spell* CreateSpell(C2Skill* skill, const SIDHolder& owner);
    CTrap* CreateTrap(uint32_t trapType);
    // Registering refuses (false) an object whose id another registered object
    // holds, and an artifact whose deletion is queued; the caller keeps it then.
    bool AddArtifact(CArtifact* artifact);
    bool AddSquad(CAISquad* squad);
    bool AddBodyPart(CBodyPartBase* bodyPart);

    // Deletion.
    void DeleteSoldier(CSoldier* soldier);
    void DeleteSoldierById(uint32_t id);
    void DeleteHero(CHero* hero);
    void DeleteSoldiers(A2Array<CSoldier*>& soldiers);
    void DeletePlayer(uint32_t id);
    void DeletePlayer(CPlayer* player);
    void DeleteUnitActor(uint32_t id);
    void DeleteUnitActor(CUnitActor* unitActor);
    void DeleteCritter(uint32_t id);
    void DeleteCritter(CCritter* critter);
    void DeleteTrap(uint32_t id);
    // Changes whenever the trap list gains or loses a trap through this
    // manager, and differs between managers, so that an answer drawn from the
    // built traps (the lair capacity) can be kept until the list changes.
    // Code that fills m_Traps directly calls NoteTrapsChanged.
    uint64_t GetTrapsRevision() const { return m_TrapsRevision; }
    void NoteTrapsChanged();
    void DeleteSpell(C2Spell* spell);
    void DeleteBodyPart(uint32_t id);
    void DeleteBodyPart(CBodyPartBase* bodyPart);
    void DeleteSquad(CAISquad* squad);
    void DeleteSquad(uint32_t id);
    // Every squad whose members are all dead or gone raises its end now
    // (CAISquad::EndIfGone): called before the map's state is gathered.
    void EndGoneSquads();
    // An artifact whose deletion is already queued is left to the queue (0).
    int32_t DeleteArtifact(CArtifact* artifact, bool oneOfStack, bool queue);
    int32_t DeleteArtifactById(uint32_t id, bool oneOfStack, bool queue);
    void DeleteQueuedArtifacts();
    // Takes an artifact whose deletion is still queued back into the artifact
    // map (a change that merged it away was undone); false when it is not queued.
    // Should another artifact have taken its id meanwhile, it comes back under a new one.
    bool RestoreQueuedArtifact(CArtifact* artifact);
    // Deletes the queued artifacts but the dragged one, which stays queued.
    void DeleteQueuedArtifactsExcept(const CArtifact* dragged);
    // Deletes every object of every map and empties them; announces nothing.
    void Clear();

    void RememberUniqueItem(const CArtifact& item);
    void ForgetUniqueItem(const CArtifact& item);

    // Fills the registry with the players, squads, soldiers, NPCs, critters and
    // traps of a map description, giving recorded ids back to their objects.
    void CreateFromMapData(const C2MapData& map);

    // Level passes.
    void InitialiseUnits();
    void ActivateAll();

    CSoldierPropertiesMap* GetSoldierProperties() const { return m_SoldierPropertiesMap; }

    CSoldierPropertiesMap* m_SoldierPropertiesMap; // not owned
    A2Map<uint32_t, CSoldier*> m_Soldiers;          // owning; heroes and companions too
    A2Map<uint32_t, CPlayer*> m_Players;            // owning
    A2Map<uint32_t, CHero*> m_Heroes;               // not owning: the soldier map owns them
    A2Map<uint32_t, CArtifact*> m_Artifacts;        // owning
    A2Map<uint32_t, C2Spell*> m_Spells;             // owning
    A2Map<uint32_t, CTrap*> m_Traps;                // owning
    A2Map<uint32_t, CAISquad*> m_Squads;            // owning
    A2Map<uint32_t, CUnitActor*> m_UnitActors;      // owning; neither soldiers nor critters
    A2Map<uint32_t, CCritter*> m_Critters;          // owning
    A2Map<uint32_t, CBodyPartBase*> m_BodyParts;    // owning
    A2Array<uint32_t> m_UniqueItems;                // definition ids, sorted, duplicates kept
    A2Array<CArtifact*> m_QueuedArtifacts;          // owning; deletion deferred
    A2Map<uint32_t, int32_t> m_UsedUnitProperties;  // properties id to 1

private:
    uint64_t m_TrapsRevision = 0;
    // GetSoldier runs many times per soldier and frame (targets, attackers,
    // orders): a hashed look-up beside m_Soldiers, refreshed after soldiers
    // enter or leave the map.
    A2MapIndex<uint32_t, CSoldier*> m_SoldierIndex;
    mutable std::vector<const SoldierEntry*> m_SoldierEntries;
    mutable uint64_t m_SoldierEntriesRevision = 0;
    mutable bool m_SoldierEntriesBuilt = false;
    // A stamp of one map's keys: renewed from one counter for every
    // registry whenever the map's key revision moved.
    class CKeysStamp
    {
    public:
        uint64_t Of(uint64_t keyRevision) const
        {
            if (m_stamp == 0 || keyRevision != m_keyRevision)
                Renew(keyRevision);
            return m_stamp;
        }

    private:
        void Renew(uint64_t keyRevision) const;
        mutable uint64_t m_stamp = 0;
        mutable uint64_t m_keyRevision = 0;
    };
    CKeysStamp m_SoldierKeysStamp;
    CKeysStamp m_CritterKeysStamp;
    mutable std::vector<std::pair<int32_t, std::vector<const CritterEntry*>>> m_CritterKinds;
    mutable uint64_t m_CritterKindsRevision = 0;
    mutable bool m_CritterKindsBuilt = false;
    // Every player leaves its soldiers before it is deleted, so that none points at it.
    void DeleteAllPlayers();
    // Points the soldier counter at a free id that fits the peers' 16-bit
    // fields, passing by the ids listed; false (logged) when every such id is held.
    bool ChooseSoldierId(const uint32_t* reserved = nullptr, int32_t reservedCount = 0);
};
