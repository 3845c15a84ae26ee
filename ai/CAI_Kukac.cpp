/*
 * Limits how far a creature may turn from the direction it had when its AI was created. The
 * constructor stores that direction and AdjustFacing clamps wanted directions against it.
 */
#include "ai/CAI_Kukac.h"

#include "units/soldier/CSoldier.h"

#include <cmath>

namespace
{
constexpr float kKukacMaxTurn = 0.6f; // radian
}

CAI_Kukac::CAI_Kukac(CSoldier* unit) : CSoldierAIBase(unit)
{
    if (unit != nullptr)
    {
        const D3DXVECTOR3& facing = unit->GetDirection();
        initialFacing = D3DXVECTOR2(facing.x, facing.y);
    }
}

void CAI_Kukac::AdjustFacing(D3DXVECTOR2& direction)
{
    const float from = std::atan2(initialFacing.y, initialFacing.x);
    // The difference of two atan2 results can leave the half-turn range: 3.0 to -3.0 gives -6.0,
    // which folds to about 0.28, the short way round.
    float angle = std::atan2(direction.y, direction.x) - from;
    // The signed angle, folded into (-pi, pi].
    while (angle > 3.14159265f)
        angle -= 6.2831853f;
    while (angle <= -3.14159265f)
        angle += 6.2831853f;
    if (std::fabs(angle) < kKukacMaxTurn)
        return;
    // From facing (1, 0), a wanted (0, 10) is 1.57 away, so it becomes 0.6 at the same length:
    // about (8.25, 5.65).
    const float turned = from + (angle > 0.0f ? kKukacMaxTurn : -kKukacMaxTurn);
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    const float scale = length > 0.0f ? length : 1.0f;
    direction = D3DXVECTOR2(std::cos(turned) * scale, std::sin(turned) * scale);
}

bool CAI_Kukac::DecideAttack(float elapsed)
{
    if (waiting)
        return false;
    return CSoldierAIBase::DecideAttack(elapsed);
}
