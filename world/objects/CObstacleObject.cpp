#include "world/objects/CObstacleObject.h"

CObstacleObject::CObstacleObject(const C2String& displayName_, const C2String& modelPath_, int32_t maxHitPoints_)
    : CAnimActor(EID_OBSTACLE), displayName(displayName_), modelPath(modelPath_), maxHitPoints(maxHitPoints_)
{
}
CObstacleObject::~CObstacleObject() = default;
void CObstacleObject::Update(float) {}
void CObstacleObject::TakeDamage(const A2Array<SDamage>&, CSoldier*) {}
void CObstacleObject::Destroy(CSoldier*) {}
void CObstacleObject::SetTransitionTime(float time) { transitionTime = time; }
void CObstacleObject::SetEffect(int32_t, const C2String&) {}
void CObstacleObject::SetActive(bool on) { blocking = on ? 1 : 0; }
bool CObstacleObject::IsAlive() const { return hitPoints > 0.0f || transitionState != TRANSITION_STILL; }
float CObstacleObject::GetRadiusTowards(const CGameObject*) { return radius; }
int32_t CObstacleObject::GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone)
{
    return CAnimActor::GetWorldMatrix(out, rotate, scale, bone);
}
const C2String& CObstacleObject::GetEffect(int32_t index) const
{
    static const C2String none;
    return index >= 0 && index < 4 ? effects[index] : none;
}
