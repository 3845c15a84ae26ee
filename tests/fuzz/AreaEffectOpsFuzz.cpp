// Area effects under random sequences of creation, deletion, points, values,
// switching on and off, refreshes, pool frames and pool clears. After every
// step: an area casts at most one unstopped spell cast; an inactive or
// deleted area casts none; a live cast holds exactly the area's circles; the
// stored records are one per circle. A cast freed twice or used after its
// free stops the run under the sanitizers.
//
// Input: operations of four bytes (operation, slot, two arguments).
#include "gamedata/map/C2MapObjectData.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "skills/CSkillArea.h"
#include "tests/support/BattleFixture.h"
#include "world/objects/CAreaEffectObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
constexpr int32_t kAreaEffectOpsSlots = 3;
constexpr int32_t kAreaEffectOpsMaxPoints = 24;

#define AreaEffectOpsRequire(condition) AreaEffectOpsRequireAt((condition), __LINE__)

void AreaEffectOpsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "area_effect_ops: the rule at line %d is broken\n", line);
    std::abort();
}

// The unstopped casts of a caster's skill.
int32_t AreaEffectOpsCasts(CMagicPool& pool, const SIDHolder& caster, uint32_t skillId, C2Magic** last)
{
    int32_t count = 0;
    for (const auto& entry : pool)
    {
        C2Magic* magic = entry.second;
        if (magic == nullptr || magic->state == MAGIC_STOPPED || magic->skill == nullptr ||
            magic->skill->id != skillId || magic->caster != caster)
            continue;
        ++count;
        *last = magic;
    }
    return count;
}

void AreaEffectOpsCheck(CMagicPool& pool, std::unique_ptr<CAreaEffectObject>* areas, const SIDHolder* gone,
                        int32_t goneCount, uint32_t skillId)
{
    for (int32_t slot = 0; slot < kAreaEffectOpsSlots; ++slot)
    {
        CAreaEffectObject* area = areas[slot].get();
        if (area == nullptr)
            continue;
        C2Magic* magic = nullptr;
        const int32_t casts = AreaEffectOpsCasts(pool, SIDHolder(area->kind, area->id), skillId, &magic);
        AreaEffectOpsRequire(casts <= 1);
        if (!area->IsActive())
            AreaEffectOpsRequire(casts == 0);
        if (casts == 1)
        {
            auto* circles = dynamic_cast<CMultiCircleArea*>(magic->area);
            AreaEffectOpsRequire(circles != nullptr);
            AreaEffectOpsRequire(circles->circles.GetCount() == area->GetPoints().GetCount());
            for (int32_t i = 0; i < circles->circles.GetCount(); ++i)
            {
                AreaEffectOpsRequire(circles->circles[i].x == area->GetPoints()[i].first.x);
                AreaEffectOpsRequire(circles->circles[i].radius == area->GetPoints()[i].second);
            }
        }
        A2Array<C2AreaEffectData> records;
        area->StoreToData(records);
        AreaEffectOpsRequire(records.GetCount() == area->GetPoints().GetCount());
    }
    for (int32_t i = 0; i < goneCount; ++i)
    {
        C2Magic* magic = nullptr;
        AreaEffectOpsRequire(AreaEffectOpsCasts(pool, gone[i], skillId, &magic) == 0);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& battle = inputBattle.Battle();
    battle.BecomeRealmMaster({1});
    C2Skill* skill = battle.AddSkill(u"fuzz_swamp");
    skill->activationType = ACTIVATION_PASSIVE;
    CCastTarget aim;
    aim.castTarget = CAST_TARGET_CASTER;
    skill->castTargets.Add(aim);
    skill->area = new CMultiCircleArea();
    CMagicPool& pool = *battle.Magics();

    std::unique_ptr<CAreaEffectObject> areas[kAreaEffectOpsSlots];
    SIDHolder gone[64];
    int32_t goneCount = 0;
    for (size_t at = 0; at + 4 <= size; at += 4)
    {
        const uint8_t op = data[at];
        const int32_t slot = data[at + 1] % kAreaEffectOpsSlots;
        const uint8_t a = data[at + 2];
        const uint8_t b = data[at + 3];
        std::unique_ptr<CAreaEffectObject>& area = areas[slot];
        switch (op % 10)
        {
        case 0:
            if (area != nullptr && goneCount < 64)
                gone[goneCount++] = SIDHolder(area->kind, area->id);
            // An unknown skill id makes an area without a spell.
            area = std::make_unique<CAreaEffectObject>(C2String(u"Gas"), (a & 7) == 7 ? 0xDEADu : skill->id, b % 5,
                                                       (a & 1) != 0);
            break;
        case 1:
            if (area != nullptr && goneCount < 64)
                gone[goneCount++] = SIDHolder(area->kind, area->id);
            area.reset();
            break;
        case 2:
            if (area != nullptr && area->GetPoints().GetCount() < kAreaEffectOpsMaxPoints)
                area->AddPoint(D3DXVECTOR2(static_cast<float>(a), static_cast<float>(b)), a + b);
            break;
        case 3:
            if (area != nullptr)
                area->SetValue(a % 6);
            break;
        case 4:
            if (area != nullptr)
                area->SetActive((a & 1) != 0);
            break;
        case 5:
            if (area != nullptr)
                area->Refresh();
            break;
        case 6:
            if (area != nullptr)
                area->ResetTransform();
            break;
        case 7: pool.Update(static_cast<float>(a) * 8.0f); break;
        case 8:
            // A cleared pool drops every cast: an area that refreshes afterwards casts again.
            pool.Clear();
            break;
        default:
            if (area != nullptr)
            {
                A2Array<C2AreaEffectData> records;
                area->StoreToData(records);
            }
            break;
        }
        AreaEffectOpsCheck(pool, areas, gone, goneCount, skill->id);
    }
    for (std::unique_ptr<CAreaEffectObject>& area : areas)
        area.reset();
    pool.Clear();
    return 0;
}
