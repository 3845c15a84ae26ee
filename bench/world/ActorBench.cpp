// The radius towards another object with the one-step inverse square root
// against the same ellipse with 1.0f / std::sqrt (goal: not slower), and the
// animation update of 1,000 actors in ns per actor.
#include "world/actors/CAnimActor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Times two independent pieces of actor code: the radius of an object towards another one, and the
// animation step of a large group. For the radius, this helper places 64 doors on a circle of
// radius 5, 0.1 radians apart, which is about one full turn, so the angle varies from call to
// call. The engine's method and the square-root version below take the same object size and the
// same doors.
std::vector<std::unique_ptr<CGameObject>> Others()
{
    std::vector<std::unique_ptr<CGameObject>> others;
    for (int i = 0; i < 64; ++i)
    {
        others.push_back(std::make_unique<CGameObject>(EID_DOOR));
        others.back()->SetPosition(D3DXVECTOR3(std::cos(i * 0.1f) * 5.0f, std::sin(i * 0.1f) * 5.0f, 0.0f));
    }
    return others;
}

// The ellipse with a true square root, for comparison.
float EllipseRadius(CGameObject& object, CGameObject& other)
{
    const D3DXVECTOR3& size = object.GetSize();
    const D3DXVECTOR3& from = object.GetPosition();
    const D3DXVECTOR3& to = other.GetPosition();
    const D3DXVECTOR3 toward(to.x - from.x, to.y - from.y, to.z - from.z);
    const D3DXVECTOR3& facing = object.GetDirection();
    const float facingLength = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
    const float towardLength = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
    // Kept when either vector has no length, which avoids a division by zero and treats the other
    // object as lying directly behind.
    float cosine = -1.0f;
    if (facingLength != 0.0f && towardLength != 0.0f)
        cosine = (facing.x * toward.x + facing.y * toward.y + facing.z * toward.z) / (facingLength * towardLength);
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float sum = size.y * size.y * s * s + object.GetSizeXSquared() * c * c;
    // For a size of 1 by 2, a target straight ahead gives 2 and one at a right angle gives 1.
    return size.x * size.y * (1.0f / std::sqrt(sum));
}

void BM_GetRadiusTowards(benchmark::State& state)
{
    CGameObject object(EID_DOOR);
    object.SetSize(D3DXVECTOR3(1.0f, 2.0f, 1.0f));
    auto others = Others();
    size_t i = 0;
    // The mask wraps the index after 63 and works because the number of doors is a power of two.
    for (auto _ : state)
        benchmark::DoNotOptimize(object.GetRadiusTowards(others[i++ & 63].get()));
}
BENCHMARK(BM_GetRadiusTowards);

void BM_EllipseWithSquareRoot(benchmark::State& state)
{
    CGameObject object(EID_DOOR);
    object.SetSize(D3DXVECTOR3(1.0f, 2.0f, 1.0f));
    auto others = Others();
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(EllipseRadius(object, *others[i++ & 63]));
}
BENCHMARK(BM_EllipseWithSquareRoot);

void BM_AnimActorUpdate(benchmark::State& state)
{
    // Declared before the actors, which receive its address, so it is destroyed after them.
    CAnimActor::AnimationSet set;
    S2AnimationDescriptor idle;
    idle.nAnimationType = ANIM_IDLE;
    idle.nLength = 1000;
    idle.aEvents.Add(200);
    set[ANIM_IDLE].Add(idle);
    // Copied after the event was added, so walking also has an event at 200, within its length of
    // 700.
    S2AnimationDescriptor walk = idle;
    walk.nAnimationType = ANIM_WALK;
    walk.nLength = 700;
    walk.mShifts.Set(350, D3DXVECTOR2(0.0f, 10.0f));
    walk.mShifts.Set(700, D3DXVECTOR2(0.0f, 20.0f));
    set[ANIM_WALK].Add(walk);
    std::vector<std::unique_ptr<CAnimActor>> actors;
    for (int i = 0; i < 1000; ++i)
    {
        actors.push_back(std::make_unique<CAnimActor>(EID_OBSTACLE));
        actors.back()->SetModel(0, &set);
        // Half the actors idle and half walk, so both kinds of descriptor are exercised.
        actors.back()->PlayAnimation(i % 2 == 0 ? ANIM_IDLE : ANIM_WALK, 0, 0, false);
    }
    for (auto _ : state)
        for (auto& actor : actors)
            actor->Update(16.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
    // Inverting the rate gives seconds per actor: 20 microseconds for a pass over 1,000 actors is
    // shown as 20n.
    state.counters["ns_per_actor"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1000.0,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimActorUpdate);
} // namespace
