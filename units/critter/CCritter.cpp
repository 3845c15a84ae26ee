#include "units/critter/CCritter.h"

#include "ai/CCritterAI.h"
#include "foundation/GameUnbuilt.h"
#include "gamedata/units/CCritterProperties.h"

CCritter::CCritter(CCritterProperties* critterProperties, int32_t kind)
    : CMovingUnitActor(critterProperties != nullptr ? critterProperties->unit : nullptr, kind),
      m_CritterProperties(critterProperties)
{
    CCritter::ResetState();
    if (m_CritterProperties != nullptr)
        moveSpeed = m_CritterProperties->movementspeed;
}

CCritter::CCritter(int32_t kind) : CMovingUnitActor(kind)
{
    CCritter::ResetState();
}

CCritter::~CCritter()
{
    delete m_AI;
    m_AI = nullptr;
}

void CCritter::ResetState()
{
    CUnitActor::ResetState();
    CMovingUnitActor::ResetState();
    m_Alive = true;
    m_HasWalkAnimation = false;
    m_KillerId = 0;
}

void CCritter::Init() { GameUnbuilt("CCritter::Init"); }
bool CCritter::IsAttackable() { GameUnbuilt("CCritter::IsAttackable"); }
void CCritter::OnModelSet() { GameUnbuilt("CCritter::OnModelSet"); }
void CCritter::Update(float) { GameUnbuilt("CCritter::Update"); }
void CCritter::InitEffects() { GameUnbuilt("CCritter::InitEffects"); }
bool CCritter::MovesStraight() { GameUnbuilt("CCritter::MovesStraight"); }
void CCritter::CreateAI() { GameUnbuilt("CCritter::CreateAI"); }
void CCritter::Die(uint32_t) { GameUnbuilt("CCritter::Die"); }
void CCritter::SetEventFlag(bool) { GameUnbuilt("CCritter::SetEventFlag"); }
const A2Array<D3DXVECTOR2>& CCritter::GetWaypointPositions() { GameUnbuilt("CCritter::GetWaypointPositions"); }
const A2Array<D3DXVECTOR2>& CCritter::GetWaypointOrientations() { GameUnbuilt("CCritter::GetWaypointOrientations"); }
void CCritter::UpdateSpeed() { GameUnbuilt("CCritter::UpdateSpeed"); }
void CCritter::UpdateAnimation() { GameUnbuilt("CCritter::UpdateAnimation"); }
E2AnimationType CCritter::SelectAnimation(E2AnimationType) { GameUnbuilt("CCritter::SelectAnimation"); }
