#include "ai/CSoldierAIBase.h"

#include "foundation/GameUnbuilt.h"

CSoldierAIBase::CSoldierAIBase(CSoldier* unit) : soldier(unit) { GameUnbuilt("CSoldierAIBase::CSoldierAIBase"); }
CSoldierAIBase::~CSoldierAIBase() = default;

void CSoldierAIBase::Reset() { GameUnbuilt("CSoldierAIBase::Reset"); }
void CSoldierAIBase::OnAppeared() { GameUnbuilt("CSoldierAIBase::OnAppeared"); }
void CSoldierAIBase::OnCommandStarted(const SBattleCommand&) { GameUnbuilt("CSoldierAIBase::OnCommandStarted"); }
void CSoldierAIBase::OnStrike() { GameUnbuilt("CSoldierAIBase::OnStrike"); }
void CSoldierAIBase::OnDamaged(CSoldier*, int32_t) { GameUnbuilt("CSoldierAIBase::OnDamaged"); }
void CSoldierAIBase::OnMoveFinished() { GameUnbuilt("CSoldierAIBase::OnMoveFinished"); }
void CSoldierAIBase::OnStaggered() { GameUnbuilt("CSoldierAIBase::OnStaggered"); }
void CSoldierAIBase::OnCommandFinished() { GameUnbuilt("CSoldierAIBase::OnCommandFinished"); }
void CSoldierAIBase::OnDied(CSoldier*) { GameUnbuilt("CSoldierAIBase::OnDied"); }
void CSoldierAIBase::OnCommandTick(const SBattleCommand&) { GameUnbuilt("CSoldierAIBase::OnCommandTick"); }
void CSoldierAIBase::OnTaunted(CSoldier*) { GameUnbuilt("CSoldierAIBase::OnTaunted"); }
void CSoldierAIBase::OnBlocked() { GameUnbuilt("CSoldierAIBase::OnBlocked"); }
bool CSoldierAIBase::SetState(int32_t) { GameUnbuilt("CSoldierAIBase::SetState"); }
bool CSoldierAIBase::IsIdle() { GameUnbuilt("CSoldierAIBase::IsIdle"); }
bool CSoldierAIBase::DecideIdle(float) { GameUnbuilt("CSoldierAIBase::DecideIdle"); }
bool CSoldierAIBase::DecideAttack(float) { GameUnbuilt("CSoldierAIBase::DecideAttack"); }
bool CSoldierAIBase::DecideAttackPause(float) { GameUnbuilt("CSoldierAIBase::DecideAttackPause"); }
float CSoldierAIBase::GetFleeRange() { GameUnbuilt("CSoldierAIBase::GetFleeRange"); }
bool CSoldierAIBase::AttackCurrentTarget() { GameUnbuilt("CSoldierAIBase::AttackCurrentTarget"); }
bool CSoldierAIBase::FindBestTarget(CSoldier*&, float&) { GameUnbuilt("CSoldierAIBase::FindBestTarget"); }
bool CSoldierAIBase::FindFleePoint(const D3DXVECTOR2&, float, D3DXVECTOR2&, bool)
{
    GameUnbuilt("CSoldierAIBase::FindFleePoint");
}
void CSoldierAIBase::SendStopCommand() { GameUnbuilt("CSoldierAIBase::SendStopCommand"); }
void CSoldierAIBase::AttackTarget(CSoldier*) { GameUnbuilt("CSoldierAIBase::AttackTarget"); }
void CSoldierAIBase::ForgetUnit(uint32_t) { GameUnbuilt("CSoldierAIBase::ForgetUnit"); }
CSoldier* CSoldierAIBase::GetFrameTargetSoldier() { GameUnbuilt("CSoldierAIBase::GetFrameTargetSoldier"); }
void CSoldierAIBase::Update(float) { GameUnbuilt("CSoldierAIBase::Update"); }
void CSoldierAIBase::SetForcedMoveTarget(bool, const D3DXVECTOR2&, const D3DXVECTOR2&)
{
    GameUnbuilt("CSoldierAIBase::SetForcedMoveTarget");
}
void CSoldierAIBase::HelpAgainst(CSoldier*, float) { GameUnbuilt("CSoldierAIBase::HelpAgainst"); }
void CSoldierAIBase::ForgetLeavingHeroes(const A2Array<uint32_t>&) { GameUnbuilt("CSoldierAIBase::ForgetLeavingHeroes"); }
void CSoldierAIBase::AddThreat(CSoldier*, float) { GameUnbuilt("CSoldierAIBase::AddThreat"); }
float CSoldierAIBase::ScoreTarget(CSoldier*, float&) { GameUnbuilt("CSoldierAIBase::ScoreTarget"); }
bool CSoldierAIBase::NoEnemyWithinOnRange() { GameUnbuilt("CSoldierAIBase::NoEnemyWithinOnRange"); }
void CSoldierAIBase::RandomIdleMove(bool, float) { GameUnbuilt("CSoldierAIBase::RandomIdleMove"); }
bool CSoldierAIBase::FleeFrom(const D3DXVECTOR2&, float) { GameUnbuilt("CSoldierAIBase::FleeFrom"); }
void CSoldierAIBase::SetWaiting(bool) { GameUnbuilt("CSoldierAIBase::SetWaiting"); }
float CSoldierAIBase::GetThreat(uint32_t) const { GameUnbuilt("CSoldierAIBase::GetThreat"); }
float CSoldierAIBase::GetEffectiveAggressionRangeSq() const { GameUnbuilt("CSoldierAIBase::GetEffectiveAggressionRangeSq"); }
bool CSoldierAIBase::IsNoticed(CSoldier*) const { GameUnbuilt("CSoldierAIBase::IsNoticed"); }
void CSoldierAIBase::UpdateCombatVoiceLine(float) { GameUnbuilt("CSoldierAIBase::UpdateCombatVoiceLine"); }
void CSoldierAIBase::ResetFields() { GameUnbuilt("CSoldierAIBase::ResetFields"); }
