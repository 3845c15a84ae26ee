#pragma once
// A skill's target area (its shape, placement, travel and gathering of
// targets). The shapes and their rules join with the skill areas.
class CSkillArea
{
public:
    CSkillArea() = default;
    CSkillArea(const CSkillArea&) = default;
    CSkillArea& operator=(const CSkillArea&) = default;
    virtual ~CSkillArea() = default;
};
