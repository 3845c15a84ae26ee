// The per-skill action levels: which powerup actions of a learned skill are
// unlocked and how the three levels are dealt out by default.
#include "units/hero/CHero.h"

#include "skills/C2Skill.h"
#include "skills/C2Spell.h"

namespace
{
constexpr int32_t kHeroSkillActionCount = 3;
constexpr int32_t kHeroSkillActionPoints = 3;
} // namespace

bool CHero::IsSkillActionUnlocked(int32_t skillId, int32_t action)
{
    if (action < 0 || action >= kHeroSkillActionCount)
        return false;
    C2Spell* spell = FindSpell(skillId);
    if (spell == nullptr || !spell->learned || spell->GetSkill() == nullptr)
        return false;
    const EPowerupType type = spell->GetSkill()->GetPowerupType(action);
    return type != 0 && spell->GetPowerups().Contains(type);
}

void CHero::GetDefaultSkillActionLevels(int32_t skillId, A2Array<int32_t>& out)
{
    int32_t levels[kHeroSkillActionCount] = {};
    bool unlocked[kHeroSkillActionCount] = {};
    for (int32_t action = 0; action < kHeroSkillActionCount; ++action)
        unlocked[action] = IsSkillActionUnlocked(skillId, action);
    // Rounds over the actions, one point to each unlocked one while points remain.
    int32_t points = kHeroSkillActionPoints;
    bool gave = true;
    while (points > 0 && gave)
    {
        gave = false;
        for (int32_t action = 0; action < kHeroSkillActionCount && points > 0; ++action)
            if (unlocked[action])
            {
                ++levels[action];
                --points;
                gave = true;
            }
    }
    out.Clear();
    for (int32_t level : levels)
        out.Add(level);
}

void CHero::GetSkillActionLevels(A2Array<int32_t>& out, int32_t skillId)
{
    const uint32_t key = static_cast<uint32_t>(skillId);
    if (m_SkillActionLevels.Contains(key))
    {
        out = m_SkillActionLevels.Get(key);
        return;
    }
    GetDefaultSkillActionLevels(skillId, out);
}
