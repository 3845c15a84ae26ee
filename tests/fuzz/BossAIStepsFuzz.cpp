// The boss and final-battle AIs under random battles: a random selection of
// the thirteen AI types on units with random spells present or missing, random
// clips (marks and lengths, 0 included), bones present or missing, driven
// through random frames, hooks, deaths, removals from the registry, the boss's
// healing and equipment calls and orders the battle core refuses (units
// without a player). After each step every soldier's position and facing are
// finite, and the boss's drone list names only drones that are still here
// (ASan catches any use of a removed unit).
// Cost per input: libFuzzer spends its time on every feature an input touches
// that few inputs touched before, so an input's whole battle frames are
// bounded, and places, facings and clip marks take a few values each (their
// edges, 0 and past the clip's end, are among them) rather than one per byte.
#include "ai/SoldierAIFactory.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_Finalboss_KennelGate.h"
#include "ai/bosses/CAI_Finalboss_OrniConst.h"
#include "ai/bosses/CAI_Finalboss_Tower.h"
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
#define BossStepsRequire(condition) BossStepsRequireAt((condition), __LINE__)

void BossStepsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "boss_ai_steps: the rule at line %d is broken\n", line);
    std::abort();
}

// A soldier whose bones stand above it, or are missing.
class CBossStepsSoldier : public CSoldier
{
public:
    CBossStepsSoldier(CSoldierProperties* type, bool bones) : CSoldier(type), hasBones(bones) {}
    bool GetBoneWorldMatrix(int32_t /*bone*/, D3DXMATRIX& out) override
    {
        if (!hasBones)
            return false;
        const D3DXVECTOR3 at = GetPosition();
        D3DXMatrixTranslation(&out, at.x, at.y, at.z + 30.0f);
        return true;
    }
    bool hasBones;
};

const char16_t* const kBossStepsTypes[] = {
    u"domovoy", u"radid", u"gargoyle", u"breeder", u"sentinel", u"distributor", u"the_doomsday_automaton",
    u"bumblebee_ornithopter", u"_finalboss_missile_tower", u"_finalboss_repair_tower", u"_finalboss_shield_tower",
    u"kennel_gate", u"orni_constructor", u"_finalboss_laser_tower", u"_finalboss_charge_tower",
    u"werewolf_electirc_finalboss", u"assault_orni_finalboss"};
const char16_t* const kBossStepsSkills[] = {
    u"__gargoyle_zuhanas", u"__asm_turret", u"__atd_turret", u"__domovoy_bomba", u"__doomsday_sword_quake",
    u"__doomsday_zuhanas", u"__finalboss_missile", u"__finalboss_laser", u"__finalboss_charge",
    u"__finalboss_turret_shoot", u"boss_steps_breed", u"boss_steps_tower_effect", u"boss_steps_tower_start"};
const int32_t kBossStepsAITypes[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
const int32_t kBossStepsClipKinds[] = {0, 3, 5, 8, 10, 11, 22, 42, 43, 53, 67, 68};
// Whole battle frames run every unit's movement and the path searches: a few per input are enough.
constexpr int32_t kBossStepsMaxFrames = 4;

// The skills' keys, hashed once per process.
struct SBossStepsSkillKeys
{
    uint32_t keys[std::size(kBossStepsSkills)];
    SBossStepsSkillKeys()
    {
        for (size_t s = 0; s < std::size(kBossStepsSkills); ++s)
            keys[s] = HashNameLower(kBossStepsSkills[s]);
    }
};

const SBossStepsSkillKeys& SkillKeys()
{
    static const SBossStepsSkillKeys keys;
    return keys;
}

bool Finite(const D3DXVECTOR3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct SBossStepsReader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Next() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
    // One of eight steps from 0 to 1, both ends included.
    float Unit() { return static_cast<float>(Next() % 8) / 7.0f; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    CEntityManager* entities = battle.Entities();
    CPlayer* own = battle.AddPlayer(true);
    CPlayer* foe = battle.AddPlayer();
    CBattleFixture::MakeEnemies(own, foe);
    battle.BecomeRealmMaster({1});
    SUser& user = battle.Control()->GetUsers().GetOrAdd(1);
    user.m_UserId = 1;
    user.m_UserState = SUser::kStatePlaying;
    battle.Battle()->SetAIRunning(true);
    CAI_Finalboss_KennelGate::ResetCap();
    CAI_Finalboss_OrniConst::ResetCap();
    for (const char16_t* name : kBossStepsSkills)
        if (C2Skill* skill = battle.AddSkill(name))
        {
            skill->cooldowns.Add(2.0f);
            skill->castRange = 200;
        }
    const uint32_t* keys = SkillKeys().keys;
    battle.Core()->GetSkillMap()->Find(keys[10])->aiCategory = EAICategory(9);
    battle.Core()->GetSkillMap()->Find(keys[11])->aiCategory = EAICategory(11);
    battle.Core()->GetSkillMap()->Find(keys[12])->aiCategory = EAICategory(12);
    // An enemy of the hero kind, without the cost of a whole hero.
    CBattleFixture::SSoldierOptions heroOptions;
    heroOptions.hero = true;
    heroOptions.typeName = u"boss_steps_hero";
    battle.AddSoldier(foe, D3DXVECTOR3(400.0f, 400.0f, 0.0f), heroOptions);

    SBossStepsReader in{data, size};
    std::vector<uint32_t> ids;
    const int32_t units = 1 + in.Next() % 8;
    uint32_t modelId = 7000;
    for (int32_t i = 0; i < units && in.More(); ++i)
    {
        const uint8_t pick = in.Next();
        const uint8_t shape = in.Next();
        CSoldierProperties& type = battle.SoldierType(kBossStepsTypes[pick % std::size(kBossStepsTypes)]);
        auto* unit = new CBossStepsSoldier(&type, (shape & 1) != 0);
        // Some units have no player: the battle core refuses their orders.
        battle.AddUnit(unit, (shape & 6) == 0 ? nullptr : ((shape & 8) != 0 ? foe : own),
                       D3DXVECTOR3(200.0f + 40.0f * static_cast<float>(i), 300.0f + in.Unit() * 200.0f, 0.0f));
        unit->SetActivated(true);
        // Sixteen facings, the four along the axes among them.
        const float angle = static_cast<float>(in.Next() % 16) * (6.2831853f / 16.0f);
        // A unit placed without a facing keeps a zero one.
        unit->SetDirection((shape & 16) != 0 ? D3DXVECTOR3(0.0f, 0.0f, 0.0f)
                                             : D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f));
        const uint16_t skills = static_cast<uint16_t>(in.Next() | (in.Next() << 8));
        for (size_t s = 0; s < std::size(kBossStepsSkills); ++s)
            if ((skills >> s) & 1)
                battle.Learn(unit, battle.Core()->GetSkillMap()->Find(keys[s]));
        const uint8_t clipMask = in.Next();
        std::vector<CBattleFixture::SClip> clips;
        for (size_t c = 0; c < std::size(kBossStepsClipKinds); ++c)
            if (c < 8 ? ((clipMask >> c) & 1) != 0 : (clipMask & 0x80) != 0)
            {
                CBattleFixture::SClip clip;
                clip.type = kBossStepsClipKinds[c];
                clip.lengthMs = (in.Next() % 4) * 400;
                const uint8_t marks = in.Next() % 3;
                for (uint8_t m = 0; m < marks; ++m)
                    clip.eventsMs.push_back(static_cast<uint32_t>(in.Next() % 16) * 100u);
                clips.push_back(clip);
            }
        if (!clips.empty())
            battle.GiveAnimations(unit, ++modelId, clips);
        CSoldierAIBase* ai = CreateSoldierAI(unit, kBossStepsAITypes[in.Next() % std::size(kBossStepsAITypes)]);
        unit->SetAIController(ai);
        if (ai != nullptr)
            ai->OnModelSet();
        ids.push_back(unit->id);
    }

    int32_t frames = 0;
    for (int32_t step = 0; step < 32 && in.More(); ++step)
    {
        const uint8_t op = in.Next();
        const uint8_t arg = in.Next();
        CSoldier* unit = ids.empty() ? nullptr : entities->GetSoldier(ids[arg % ids.size()]);
        CSoldierAIBase* ai = unit != nullptr ? unit->GetAIController() : nullptr;
        auto* boss = ai != nullptr ? dynamic_cast<CAI_TheDoomsdayAutomaton*>(ai) : nullptr;
        switch (op % 12)
        {
        case 0:
            if (frames < kBossStepsMaxFrames)
            {
                ++frames;
                battle.RunUnitFrame(static_cast<float>(arg % 8) * 40.0f);
            }
            break;
        case 1:
        case 2:
            if (ai != nullptr)
                ai->Update(static_cast<float>(arg % 8) * 0.04f);
            break;
        case 3:
            if (ai != nullptr)
                ai->Update(static_cast<float>(arg % 16) * 0.1f);
            break;
        case 4:
            if (unit != nullptr)
                unit->Die(nullptr, 2 + arg % 8);
            break;
        case 5:
            // Removed from the registry, as the heroes' kills are in the end.
            if (unit != nullptr)
                entities->DeleteSoldier(unit);
            break;
        case 6:
            if (ai != nullptr)
            {
                const float a = static_cast<float>(arg) * 0.05f;
                bool done = false;
                ai->OnTurnStep(D3DXVECTOR2(std::cos(a), std::sin(a)), static_cast<float>(arg % 4) * 0.05f, done);
            }
            break;
        case 7:
            if (ai != nullptr)
            {
                ai->OnMoveStep(static_cast<float>(arg % 4) * 0.05f, D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(0.0f, 0.0f));
                ai->OnHeightStep(static_cast<float>(arg % 4) * 0.05f);
            }
            break;
        case 8:
            if (boss != nullptr)
            {
                if (arg & 1)
                    boss->StartHealing();
                else
                    boss->StopHealing();
                boss->UpdateHealers(static_cast<float>(arg % 8) * 0.1f);
            }
            break;
        case 9:
            if (boss != nullptr)
                boss->DestroyEquipment(HashNameLower(kBossStepsTypes[arg % std::size(kBossStepsTypes)]));
            else if (auto* tower = dynamic_cast<CAI_Finalboss_Tower*>(ai))
            {
                tower->FindBoss();
                tower->FireForBoss(entities->GetSoldier(tower->GetBossId()));
            }
            break;
        case 10:
            if (ai != nullptr)
            {
                ai->SetState(1 + arg % 3);
                if (arg & 8)
                    ai->DecideAttack(0.5f);
                else
                    ai->DecideIdle(0.5f);
            }
            break;
        default:
            if (ai != nullptr)
            {
                int32_t kind = kBossStepsClipKinds[arg % std::size(kBossStepsClipKinds)];
                int32_t index = 0;
                ai->ResolveAnimation(kind, index);
                ai->OnAnimationEnd();
                ai->UpdateHook(0.05f);
            }
            break;
        }
        for (const auto& entry : entities->GetSoldiers())
        {
            CSoldier* each = entry.second;
            BossStepsRequire(Finite(each->GetPosition()));
            BossStepsRequire(Finite(each->GetDirection()));
            if (auto* bossAI = dynamic_cast<CAI_TheDoomsdayAutomaton*>(each->GetAIController()))
                BossStepsRequire(bossAI->GetHealers().GetCount() <= CAI_TheDoomsdayAutomaton::kMaxHealers);
        }
    }
    CAI_Finalboss_KennelGate::ResetCap();
    CAI_Finalboss_OrniConst::ResetCap();
    return 0;
}
