#include "ai/CSoldierAIBase.h"

#include "foundation/GameUnbuilt.h"

void CSoldierAIBase::Reset() { GameUnbuilt("CSoldierAIBase::Reset"); }
void CSoldierAIBase::OnAppeared() { GameUnbuilt("CSoldierAIBase::OnAppeared"); }
void CSoldierAIBase::OnCommandStarted(const SBattleCommand&) { GameUnbuilt("CSoldierAIBase::OnCommandStarted"); }
void CSoldierAIBase::OnStrike() { GameUnbuilt("CSoldierAIBase::OnStrike"); }
void CSoldierAIBase::OnDamaged(CSoldier*, int32_t) { GameUnbuilt("CSoldierAIBase::OnDamaged"); }
void CSoldierAIBase::OnSpellCast(int32_t) { GameUnbuilt("CSoldierAIBase::OnSpellCast"); }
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
bool CSoldierAIBase::TryCastSpell(C2Spell*) { GameUnbuilt("CSoldierAIBase::TryCastSpell"); }
float CSoldierAIBase::GetFleeRange() { GameUnbuilt("CSoldierAIBase::GetFleeRange"); }
bool CSoldierAIBase::AttackCurrentTarget() { GameUnbuilt("CSoldierAIBase::AttackCurrentTarget"); }
bool CSoldierAIBase::FindBestTarget(CSoldier*&, float&) { GameUnbuilt("CSoldierAIBase::FindBestTarget"); }
bool CSoldierAIBase::FindFleePoint(const D3DXVECTOR2&, float, D3DXVECTOR2&, bool)
{
    GameUnbuilt("CSoldierAIBase::FindFleePoint");
}
bool CSoldierAIBase::CanUseSpell(C2Spell*, bool, bool) { GameUnbuilt("CSoldierAIBase::CanUseSpell"); }
void CSoldierAIBase::SendStopCommand() { GameUnbuilt("CSoldierAIBase::SendStopCommand"); }
void CSoldierAIBase::AttackTarget(CSoldier*) { GameUnbuilt("CSoldierAIBase::AttackTarget"); }
void CSoldierAIBase::ForgetUnit(uint32_t) { GameUnbuilt("CSoldierAIBase::ForgetUnit"); }
CSoldier* CSoldierAIBase::GetFrameTargetSoldier() { GameUnbuilt("CSoldierAIBase::GetFrameTargetSoldier"); }
