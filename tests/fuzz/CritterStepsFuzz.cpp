// Critters under random sequences of operations: critters of random keys
// (speeds, ranges, timers, flags) and kinds (plain, dog, cat) join with
// random routes, heroes move among them, frames run, critters die, change
// walk mode or leave the registry. After every step: each critter is listed
// under its own id, its AI drives it and no other, and every position stays
// a finite number. At most 2,000 critter updates run per input.
#include "ai/CCritterAI.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "tests/support/BattleFixture.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

namespace
{
constexpr int32_t kCritterStepsMaxUpdates = 2000;
constexpr int32_t kCritterStepsMaxCritters = 8;

#define CritterStepsRequire(condition) CritterStepsRequireAt((condition), __LINE__)

void CritterStepsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "critter_steps: the rule at line %d is broken\n", line);
    std::abort();
}

class CCritterStepsInput
{
public:
    CCritterStepsInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Done() const { return m_at >= m_size; }
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A value from -range to range in 256 steps.
    float Signed(float range) { return (static_cast<float>(Byte()) - 128.0f) / 128.0f * range; }
    float Unsigned(float range) { return static_cast<float>(Byte()) / 255.0f * range; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

bool CritterStepsFinite(const D3DXVECTOR3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void CritterStepsCheck(CEntityManager* entities)
{
    for (const auto& [id, critter] : entities->m_Critters)
    {
        CritterStepsRequire(critter != nullptr && critter->id == id && critter->kind == EID_CRITTER);
        CritterStepsRequire(CritterStepsFinite(critter->GetPosition()));
        CritterStepsRequire(CritterStepsFinite(critter->GetDestination()) ||
                            critter->GetDestination().x == 3.4028235e38f);
        if (CCritterAI* ai = critter->GetAI())
            CritterStepsRequire(ai->GetCritter() == critter);
    }
}

// One critter type from the input: keys in the ranges the data may hold, negatives included.
void CritterStepsType(CCritterStepsInput& in, CCritterProperties& type, ECritterType kind)
{
    type.crittertype = kind;
    const uint8_t flags = in.Byte();
    type.canbekilled = (flags & 1) != 0;
    type.canbetrampled = (flags & 2) != 0;
    type.avoidobstacles = (flags & 4) != 0;
    type.walkingspeed = in.Unsigned(60.0f);
    type.movementspeed = in.Unsigned(120.0f);
    type.activerange = in.Signed(300.0f);
    type.deactiverange = (flags & 8) != 0 ? -1.0f : in.Signed(400.0f);
    type.fleerange = in.Signed(300.0f);
    type.timebetweenspecanimsec = in.Signed(5.0f);
    type.timebetweenmovesec = in.Signed(5.0f);
    type.randommoverange = in.Signed(300.0f);
    type.deathanimchance = static_cast<int32_t>(in.Byte()) - 28;
    type.critterdeatheffecttype = static_cast<ECritterDeathEffectType>(in.Byte() % 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle(CBattleForInput::kKeepMainCore);
    CBattleFixture& battle = inputBattle.Battle();
    CEntityManager* entities = battle.Entities();
    battle.BecomeRealmMaster({1});
    CCritterStepsInput in(data, size);
    std::deque<CCritterProperties> types(3);
    for (int32_t k = 0; k < 3; ++k)
    {
        types[k].unit = &battle.UnitType(k == 0 ? u"Chicken" : k == 1 ? u"Dog" : u"Cat");
        types[k].unit->size = D3DXVECTOR3(5.0f, 5.0f, 5.0f);
        CritterStepsType(in, types[k], static_cast<ECritterType>(k == 0 ? 3 : k));
    }
    CPlayer* player = battle.AddPlayer();
    std::vector<CHero*> heroes;
    for (int32_t i = 0; i < 2; ++i)
        heroes.push_back(battle.AddHero(player, D3DXVECTOR3(in.Unsigned(1000.0f), in.Unsigned(1000.0f), 0.0f),
                                        i == 1 && (in.Byte() & 1) != 0));
    int32_t updates = 0;
    while (!in.Done() && updates < kCritterStepsMaxUpdates)
    {
        const uint8_t op = in.Byte();
        std::vector<uint32_t> ids;
        for (const auto& entry : entities->m_Critters)
            ids.push_back(entry.first);
        CCritter* chosen = ids.empty() ? nullptr : entities->GetCritter(ids[in.Byte() % ids.size()]);
        switch (op % 6)
        {
        case 0: // critters join, each with a route of up to 4 points
        {
            if (static_cast<int32_t>(ids.size()) >= kCritterStepsMaxCritters)
                break;
            CCritterProperties& type = types[in.Byte() % 3];
            auto* critter = new CCritter(&type, EID_CRITTER);
            entities->m_Critters.Set(critter->id, critter);
            critter->SetPosition(D3DXVECTOR3(in.Unsigned(1000.0f), in.Unsigned(1000.0f), 0.0f));
            critter->CreateAI();
            const int32_t points = in.Byte() % 5;
            for (int32_t p = 0; p < points; ++p)
                critter->GetAI()->GetRoute().Add(D3DXVECTOR2(in.Unsigned(1000.0f), in.Unsigned(1000.0f)));
            // Orientations are used only when the list is as long as the route.
            const int32_t facings = in.Byte() % 5;
            for (int32_t p = 0; p < facings; ++p)
                critter->GetAI()->GetRouteFacing().Add(D3DXVECTOR2(in.Signed(1.0f), in.Signed(1.0f)));
            break;
        }
        case 1: // a hero walks somewhere, at a speed that may trample
        {
            CHero* hero = heroes[in.Byte() % heroes.size()];
            hero->SetPosition(D3DXVECTOR3(in.Unsigned(1000.0f), in.Unsigned(1000.0f), 0.0f));
            hero->SetMeasuredSpeed(in.Unsigned(20.0f));
            hero->UpdatePlacement(false);
            break;
        }
        case 2: // frames
        {
            const int32_t frames = 1 + in.Byte() % 32;
            const float dt = in.Unsigned(0.2f);
            for (int32_t f = 0; f < frames && updates < kCritterStepsMaxUpdates; ++f)
            {
                std::vector<CCritter*> critters;
                for (auto& entry : entities->m_Critters)
                    critters.push_back(entry.second);
                for (CCritter* critter : critters)
                {
                    critter->Update(dt);
                    critter->SetMeasuredSpeed(dt > 0.0f ? critter->GetMoveSpeed() : 0.0f);
                    ++updates;
                }
            }
            break;
        }
        case 3:
            if (chosen != nullptr)
                chosen->Die(in.Byte());
            break;
        case 4:
            if (chosen != nullptr)
                entities->DeleteCritter(chosen->id);
            break;
        default:
            if (chosen != nullptr)
                chosen->SetEventFlag((in.Byte() & 1) != 0);
            break;
        }
        CritterStepsCheck(entities);
    }
    return 0;
}
