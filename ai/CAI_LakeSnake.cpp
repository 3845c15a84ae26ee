/*
 * Ties the creature's animations and its ghost and noclip flags to its state: entering state 1
 * plays the falling action, and leaving it plays the standing-up action and drops the ghost flag.
 */
#include "ai/CAI_LakeSnake.h"

#include "render/models/E2AnimationType.h"
#include "units/soldier/CSoldier.h"

void CAI_LakeSnake::Reset()
{
    CSoldierAIBase::Reset();
    // Under water it neither blocks nor collides.
    soldier->SetSoldierFlag(SOLDIERFLAG_GHOST, true, -1.0f, false);
    soldier->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, false);
}

bool CAI_LakeSnake::SetState(int32_t newState)
{
    // A repeated request must end here, or the dive would play again.
    if (newState == state)
        return true;
    if (newState == 1)
    {
        soldier->PlayAnimation(ANIM_IDLE, 0, -1, false);
        soldier->PlayActionAnimation(ANIM_FALL, 0, false, 0.0f, false, -1);
    }
    else if (state == 1)
    {
        // This runs before the base call, while state still holds the state being left. A change
        // between two states other than 1 plays nothing here.
        soldier->PlayAnimation(ANIM_ATTACKIDLE_SPEC, 0, -1, false);
        soldier->PlayActionAnimation(ANIM_STANDING_UP, 0, false, 0.0f, false, -1);
        soldier->SetSoldierFlag(SOLDIERFLAG_GHOST, false, 0.0f, false);
    }
    return CSoldierAIBase::SetState(newState);
}

bool CAI_LakeSnake::DecideIdle(float elapsed)
{
    if (soldier->GetCurrentType() == ANIM_IDLE)
        soldier->SetSoldierFlag(SOLDIERFLAG_NOCLIP, true, -1.0f, false);
    return CSoldierAIBase::DecideIdle(elapsed);
}
