#pragma once
// The battle the boss AI tests share: two hostile players, units of named
// test types with skills learned by name, named clips, and a soldier whose
// bones stand at a fixed offset above it (the fixture's models have none).
#include "ai/CSoldierAIBase.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/soldier/CSoldier.h"
#include "app/main/CMainCore.h"

#include <string>
#include <utility>
#include <vector>

namespace boss_test
{
// A soldier whose every bone stands at its position plus the offset, with no
// rotation; bone -2 is missing.
class CBonedSoldier : public CSoldier
{
public:
    CBonedSoldier(CSoldierProperties* type, const D3DXVECTOR3& offset) : CSoldier(type), boneOffset(offset) {}
    bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out) override
    {
        if (!hasBones || bone == -2)
            return false;
        const D3DXVECTOR3 at = GetPosition() + boneOffset;
        D3DXMatrixTranslation(&out, at.x, at.y, at.z);
        return true;
    }
    D3DXVECTOR3 boneOffset;
    bool hasBones = true;
};

struct SBossBattle
{
    CBattleFixture battle;
    CPlayer* own = battle.AddPlayer(true);
    CPlayer* foe = battle.AddPlayer();

    SBossBattle()
    {
        CBattleFixture::MakeEnemies(own, foe);
        // The AI runs on the realm master only: flags and orders go through its realm.
        Realm({1});
        battle.Battle()->SetAIRunning(true);
    }

    C2Skill* Skill(const char16_t* name, float cooldown = 0.0f)
    {
        C2Skill* skill = battle.Core()->GetSkillMap()->Find(HashNameLower(name));
        if (skill == nullptr)
            skill = battle.AddSkill(name);
        if (cooldown > 0.0f && skill->cooldowns.GetCount() == 0)
            skill->cooldowns.Add(cooldown);
        return skill;
    }
    CSoldier* Unit(CPlayer* player, const char16_t* type, const D3DXVECTOR3& at,
                   const std::vector<const char16_t*>& skills = {})
    {
        CBattleFixture::SSoldierOptions options;
        options.typeName = type;
        CSoldier* unit = battle.AddSoldier(player, at, options);
        unit->SetActivated(true);
        unit->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        for (const char16_t* name : skills)
            battle.Learn(unit, Skill(name));
        return unit;
    }
    CBonedSoldier* Boned(CPlayer* player, const char16_t* type, const D3DXVECTOR3& at, const D3DXVECTOR3& offset)
    {
        auto* unit = new CBonedSoldier(&battle.SoldierType(type), offset);
        battle.AddUnit(unit, player, at);
        unit->SetActivated(true);
        unit->SetDirection(D3DXVECTOR3(1.0f, 0.0f, 0.0f));
        return unit;
    }
    // Clips {kind, length ms, marks ms, name}; the names become the clips' name hashes.
    struct SNamedClip
    {
        int32_t kind;
        int32_t lengthMs;
        std::vector<uint32_t> marks;
        const char16_t* name;
    };
    void Clips(CSoldier* unit, uint32_t modelId, const std::vector<SNamedClip>& clips)
    {
        std::vector<CBattleFixture::SClip> plain;
        for (const SNamedClip& clip : clips)
            plain.push_back({clip.kind, clip.lengthMs, clip.marks});
        battle.GiveAnimations(unit, modelId, plain);
        std::vector<int32_t> seen(100, 0);
        for (const SNamedClip& clip : clips)
        {
            const int32_t variant = seen[static_cast<size_t>(clip.kind)]++;
            if (clip.name == nullptr)
                continue;
            if (S2AnimationDescriptor* record = unit->GetAnimationRecord(static_cast<E2AnimationType>(clip.kind), variant))
                record->nNameHash = static_cast<int32_t>(HashNameLower(clip.name));
        }
    }
    // The commands the battle core was given since the last call.
    std::vector<SBattleCommand> Commands()
    {
        std::vector<SBattleCommand> out;
        const SBattleCommandLog& log = battle.Battle()->GetCommandLog();
        int32_t index = 0;
        for (const SBattleCommand& command : log)
            if (index++ >= commandsSeen)
                out.push_back(command);
        commandsSeen = index;
        return out;
    }
    // This machine masters a realm of the users, all of them playing.
    void Realm(const std::vector<uint32_t>& users)
    {
        battle.BecomeRealmMaster(users);
        for (uint32_t user : users)
        {
            SUser& known = battle.Control()->GetUsers().GetOrAdd(user);
            known.m_UserId = user;
            known.m_UserState = SUser::kStatePlaying;
        }
    }
    int32_t commandsSeen = 0;
};
} // namespace boss_test
