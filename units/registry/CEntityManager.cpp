#include "units/registry/CEntityManager.h"

#include "ai/CAISquad.h"
#include "foundation/GameUnbuilt.h"
#include "items/CArtifact.h"
#include "skills/C2Spell.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CBodyPartBase.h"
#include "units/traps/CTrap.h"

CEntityManager::CEntityManager(CSoldierPropertiesMap* soldierProperties) : m_SoldierPropertiesMap(soldierProperties)
{
}

CEntityManager::~CEntityManager()
{
    Clear();
}

void CEntityManager::Clear()
{
    m_Players.DeleteAll();
    m_Soldiers.DeleteAll();
    m_Heroes.Clear();
    m_UnitActors.DeleteAll();
    m_Critters.DeleteAll();
    m_BodyParts.DeleteAll();
    m_Spells.DeleteAll();
    m_Traps.DeleteAll();
    m_Artifacts.DeleteAll();
    m_QueuedArtifacts.DeleteAll();
    m_UniqueItems.Clear();
    m_UsedUnitProperties.Clear();
    m_Squads.DeleteAll();
}

void CEntityManager::Serialize(C2Archive&) { GameUnbuilt("CEntityManager::Serialize"); }
void CEntityManager::ResolveReferences() { GameUnbuilt("CEntityManager::ResolveReferences"); }
CUnitSoldierHeroProperties* CEntityManager::GetUnitProperties(uint32_t) { GameUnbuilt("CEntityManager::GetUnitProperties"); }
CIDHolder* CEntityManager::FindObject(int32_t, uint32_t) { GameUnbuilt("CEntityManager::FindObject"); }
CMovingUnitActor* CEntityManager::GetSoldierByHolder(const SIDHolder&) { GameUnbuilt("CEntityManager::GetSoldierByHolder"); }
CHero* CEntityManager::CreateHero(uint32_t) { GameUnbuilt("CEntityManager::CreateHero"); }
CSoldier* CEntityManager::CreateUnitFromProperties(uint32_t) { GameUnbuilt("CEntityManager::CreateUnitFromProperties"); }
CSoldier* CEntityManager::CreateUnitByName(const C2String&) { GameUnbuilt("CEntityManager::CreateUnitByName"); }
CUnitActor* CEntityManager::CreateUnitActor(uint32_t) { GameUnbuilt("CEntityManager::CreateUnitActor"); }
CCritter* CEntityManager::CreateCritter(uint32_t) { GameUnbuilt("CEntityManager::CreateCritter"); }
CHero* CEntityManager::CreateHeroByName(const C2String&) { GameUnbuilt("CEntityManager::CreateHeroByName"); }
CUnitActor* CEntityManager::CreateUnitActorByName(const C2String&) { GameUnbuilt("CEntityManager::CreateUnitActorByName"); }
CCritter* CEntityManager::CreateCritterByName(const C2String&) { GameUnbuilt("CEntityManager::CreateCritterByName"); }
CPlayer* CEntityManager::CreatePlayer() { GameUnbuilt("CEntityManager::CreatePlayer"); }
CAISquad* CEntityManager::CreateSquad() { GameUnbuilt("CEntityManager::CreateSquad"); }
CArtifact* CEntityManager::CreateArtifact() { GameUnbuilt("CEntityManager::CreateArtifact"); }
C2Spell* CEntityManager::CreateSpell(C2Skill*, const SIDHolder&) { GameUnbuilt("CEntityManager::CreateSpell"); }
CTrap* CEntityManager::CreateTrap(uint32_t) { GameUnbuilt("CEntityManager::CreateTrap"); }
CSoldier* CEntityManager::CloneSoldier(const CSoldier&) { GameUnbuilt("CEntityManager::CloneSoldier"); }
CHero* CEntityManager::CloneHero(const CHero&) { GameUnbuilt("CEntityManager::CloneHero"); }
void CEntityManager::AddArtifact(CArtifact*) { GameUnbuilt("CEntityManager::AddArtifact"); }
void CEntityManager::AddSquad(CAISquad*) { GameUnbuilt("CEntityManager::AddSquad"); }
void CEntityManager::AddBodyPart(CBodyPartBase*) { GameUnbuilt("CEntityManager::AddBodyPart"); }
void CEntityManager::DeleteSoldier(CSoldier*) { GameUnbuilt("CEntityManager::DeleteSoldier"); }
void CEntityManager::DeleteSoldierById(uint32_t) { GameUnbuilt("CEntityManager::DeleteSoldierById"); }
void CEntityManager::DeleteHero(CHero*) { GameUnbuilt("CEntityManager::DeleteHero"); }
void CEntityManager::DeleteSoldiers(A2Array<CSoldier*>&) { GameUnbuilt("CEntityManager::DeleteSoldiers"); }
void CEntityManager::DeletePlayer(uint32_t) { GameUnbuilt("CEntityManager::DeletePlayer"); }
void CEntityManager::DeletePlayer(CPlayer*) { GameUnbuilt("CEntityManager::DeletePlayer"); }
void CEntityManager::DeleteUnitActor(uint32_t) { GameUnbuilt("CEntityManager::DeleteUnitActor"); }
void CEntityManager::DeleteUnitActor(CUnitActor*) { GameUnbuilt("CEntityManager::DeleteUnitActor"); }
void CEntityManager::DeleteCritter(uint32_t) { GameUnbuilt("CEntityManager::DeleteCritter"); }
void CEntityManager::DeleteCritter(CCritter*) { GameUnbuilt("CEntityManager::DeleteCritter"); }
void CEntityManager::DeleteTrap(uint32_t) { GameUnbuilt("CEntityManager::DeleteTrap"); }
void CEntityManager::DeleteSpell(C2Spell*) { GameUnbuilt("CEntityManager::DeleteSpell"); }
void CEntityManager::DeleteBodyPart(uint32_t) { GameUnbuilt("CEntityManager::DeleteBodyPart"); }
void CEntityManager::DeleteBodyPart(CBodyPartBase*) { GameUnbuilt("CEntityManager::DeleteBodyPart"); }
void CEntityManager::DeleteSquad(CAISquad*) { GameUnbuilt("CEntityManager::DeleteSquad"); }
void CEntityManager::DeleteSquad(uint32_t) { GameUnbuilt("CEntityManager::DeleteSquad"); }
int32_t CEntityManager::DeleteArtifact(CArtifact*, bool, bool) { GameUnbuilt("CEntityManager::DeleteArtifact"); }
int32_t CEntityManager::DeleteArtifactById(uint32_t, bool, bool) { GameUnbuilt("CEntityManager::DeleteArtifactById"); }
void CEntityManager::DeleteQueuedArtifacts() { GameUnbuilt("CEntityManager::DeleteQueuedArtifacts"); }
void CEntityManager::RememberUniqueItem(const CArtifact&) { GameUnbuilt("CEntityManager::RememberUniqueItem"); }
void CEntityManager::ForgetUniqueItem(const CArtifact&) { GameUnbuilt("CEntityManager::ForgetUniqueItem"); }
void CEntityManager::InitialiseUnits() { GameUnbuilt("CEntityManager::InitialiseUnits"); }
void CEntityManager::ActivateAll() { GameUnbuilt("CEntityManager::ActivateAll"); }
