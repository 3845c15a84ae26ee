#include "skills/actions/MovementActions.h"

C2SkillAction* CCommandAction::Clone() const { return new CCommandAction(*this); }
C2SkillAction* CComboStrikeAction::Clone() const { return new CComboStrikeAction(*this); }
C2SkillAction* CMoveToAction::Clone() const { return new CMoveToAction(*this); }
C2SkillAction* CSetVerticalMoveAction::Clone() const { return new CSetVerticalMoveAction(*this); }
C2SkillAction* CPhysicsAction::Clone() const { return new CPhysicsAction(*this); }
C2SkillAction* CSpringOKickAction::Clone() const { return new CSpringOKickAction(*this); }
C2SkillAction* CInkRiftAction::Clone() const { return new CInkRiftAction(*this); }

CSpringOKickAction::CSpringOKickAction(const CSpringOKickAction& other)
    : C2SkillAction(other), force(other.force), throwUp(other.throwUp), checkFallDist(other.checkFallDist),
      fallChance(other.fallChance)
{
}
