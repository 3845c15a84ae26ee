#include "units/players/CPlayer.h"

#include "foundation/GameUnbuilt.h"
#include "units/soldier/CSoldier.h"

CPlayer::CPlayer() : CIDHolder(EID_PLAYER)
{
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
    CreateComponent(COMPONENT_CASTER);
}

CPlayer::~CPlayer() = default;

void CPlayer::Serialize(C2Archive&) { GameUnbuilt("CPlayer::Serialize"); }
float CPlayer::GetModifierValue(int32_t, EProperty, CIDHolder*) { GameUnbuilt("CPlayer::GetModifierValue"); }
void CPlayer::GetHeroList(A2List<CSoldier*>&) { GameUnbuilt("CPlayer::GetHeroList"); }
void CPlayer::GetEnemyHeroes(A2List<CSoldier*>&) { GameUnbuilt("CPlayer::GetEnemyHeroes"); }
CPlayer* CPlayer::GetEnemy(int32_t) { GameUnbuilt("CPlayer::GetEnemy"); }
void CPlayer::AddEnemyPlayer(CPlayer*) { GameUnbuilt("CPlayer::AddEnemyPlayer"); }
void CPlayer::SetEnemy(uint32_t, bool) { GameUnbuilt("CPlayer::SetEnemy"); }
bool CPlayer::IssueCommand(const SBattleCommand&) { GameUnbuilt("CPlayer::IssueCommand"); }

void CPlayer::AddHero(CSoldier* unit)
{
    if (unit == nullptr)
        return;
    if (CPlayer* previous = unit->GetPlayer())
        previous->RemoveHero(unit);
    unit->SetPlayer(this);
    heroes.Add(unit);
}

void CPlayer::RemoveHero(CSoldier* unit)
{
    if (unit == nullptr)
        return;
    unit->SetPlayer(nullptr);
    const int32_t index = heroes.Find(unit);
    if (index >= 0)
        heroes.RemoveAt(index);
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
    return index >= 0 && index < enemyPlayerIds.GetCount() ? enemyPlayerIds[index] : 0;
}

void CPlayer::AddEnemy(uint32_t id)
{
    if (!enemyPlayerIds.Contains(id))
        enemyPlayerIds.Add(id);
}

void CPlayer::RemoveEnemy(uint32_t id)
{
    const int32_t index = enemyPlayerIds.Find(id);
    if (index >= 0)
        enemyPlayerIds.RemoveAt(index);
}
