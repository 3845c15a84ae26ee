#include "units/players/CPlayer.h"

#include "foundation/GameUnbuilt.h"

CPlayer::CPlayer() : CIDHolder(EID_PLAYER)
{
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
    CreateComponent(COMPONENT_CASTER);
}

CPlayer::~CPlayer() = default;

void CPlayer::Serialize(C2Archive&) { GameUnbuilt("CPlayer::Serialize"); }
float CPlayer::GetModifierValue(int32_t, EProperty, CIDHolder*) { GameUnbuilt("CPlayer::GetModifierValue"); }
void CPlayer::AddHero(CSoldier*) { GameUnbuilt("CPlayer::AddHero"); }
void CPlayer::RemoveHero(CSoldier*) { GameUnbuilt("CPlayer::RemoveHero"); }
void CPlayer::GetHeroList(A2List<CSoldier*>&) { GameUnbuilt("CPlayer::GetHeroList"); }
void CPlayer::GetEnemyHeroes(A2List<CSoldier*>&) { GameUnbuilt("CPlayer::GetEnemyHeroes"); }
bool CPlayer::IsEnemyId(uint32_t) { GameUnbuilt("CPlayer::IsEnemyId"); }
bool CPlayer::IsEnemy(CPlayer*) { GameUnbuilt("CPlayer::IsEnemy"); }
int32_t CPlayer::GetEnemyCount() { GameUnbuilt("CPlayer::GetEnemyCount"); }
uint32_t CPlayer::GetEnemyId(int32_t) { GameUnbuilt("CPlayer::GetEnemyId"); }
CPlayer* CPlayer::GetEnemy(int32_t) { GameUnbuilt("CPlayer::GetEnemy"); }
void CPlayer::AddEnemy(uint32_t) { GameUnbuilt("CPlayer::AddEnemy"); }
void CPlayer::AddEnemyPlayer(CPlayer*) { GameUnbuilt("CPlayer::AddEnemyPlayer"); }
void CPlayer::RemoveEnemy(uint32_t) { GameUnbuilt("CPlayer::RemoveEnemy"); }
void CPlayer::SetEnemy(uint32_t, bool) { GameUnbuilt("CPlayer::SetEnemy"); }
bool CPlayer::IssueCommand(const SBattleCommand&) { GameUnbuilt("CPlayer::IssueCommand"); }
