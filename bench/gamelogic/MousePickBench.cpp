// One mouse pick over 5,000 enemy soldiers, against a bare loop of the same
// slab tests (each box turned into its actor's frame) over the same positions.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "ui/C2UI.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Both benchmarks build an SPickField, one own soldier and 4,999 enemies scattered over a 5000 by
// 5000 square, and pick beneath a cursor fixed at the screen's centre. BM_MousePick goes through
// C2Selector::Update, while BM_BareSlabLoop copies the registered actors into plain boxes and
// tests them along a ray from the same camera. The field sets up process-wide singletons and tears
// them down in its destructor, so two fields must not exist at once.
constexpr int32_t kActors = 5000;
constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

// Derives from the battle core to set its human and local player ids directly.
class CPlayersBattleCore : public CGLBattleCore
{
public:
    void SetPlayers(int32_t human, int32_t local)
    {
        m_HumanPlayerId = human;
        m_LocalPlayerId = local;
    }
};

// Gives (640, 360). BM_BareSlabLoop builds its ray through the same point, so a change here must
// be made there too, or the two would pick along different rays.
void CentreCursor(float& x, float& y)
{
    x = kWidth * 0.5f;
    y = kHeight * 0.5f;
}

struct SPickField
{
    SPickField() : soldierMap(C2String())
    {
        C2ConstArray::RegisterGameConstants();
        core = CMainCore::GetInstance(true);
        core->SetScreenSize(static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
        // The manager is given the address of soldierMap, a member of this field, so the map has
        // to outlive it.
        auto* entities = new CEntityManager(&soldierMap);
        core->SetEntityManager(entities);
        auto* battle = new CPlayersBattleCore();
        core->SetBattleCore(battle);
        core->SetQuadNet(MakeOpenNet(128, 128, 40.0f).release());
        auto* unit = new CUnitProperties();
        auto* record = new CSoldierProperties();
        record->unit = unit;
        // The unit type must be registered before the first call of Add, which creates soldiers by
        // this key. The same unit record is reached both from here and through the soldier record.
        soldierMap.objects.Set(kGrunt, new CUnitSoldierHeroProperties(unit, record, nullptr, nullptr));
        CPlayer* own = entities->CreatePlayer();
        CPlayer* foe = entities->CreatePlayer();
        own->AddEnemy(foe->id);
        // The leader's player is both the human and the local one, and it has the other player as
        // its enemy.
        battle->SetPlayers(static_cast<int32_t>(own->id), static_cast<int32_t>(own->id));
        // A fixed seed gives both benchmarks the same field. The multiplication wraps at 32 bits
        // by design of unsigned arithmetic, and the upper 16 bits become a fraction from 0 up to
        // but not including 1. The first draw turns 3 into 3173050, whose upper half is 48, giving
        // about 0.0007.
        uint32_t state = 3;
        auto next = [&state]
        {
            state = state * 214013u + 2531011u;
            return static_cast<float>(state >> 16) / 65536.0f;
        };
        CSoldier* leader = Add(entities, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f), 0.0f);
        // Counting starts at 1 because the leader is one of the kActors soldiers.
        for (int32_t i = 1; i < kActors; ++i)
            Add(entities, foe, D3DXVECTOR3(next() * 5000.0f, next() * 5000.0f, 0.0f), next() * 6.2831853f);
        C2Selector::SetCursorSource(&CentreCursor);
        selector = C2Selector::GetInstance();
        S2CameraParams camera;
        // The camera looks at the middle of the square from 1000 units back and 1500 up, about
        // 1800 away. DeriveView comes after the fields are set, since it works from them.
        camera.vEye = D3DXVECTOR3(2500.0f, 1500.0f, 1500.0f);
        camera.vTarget = D3DXVECTOR3(2500.0f, 2500.0f, 0.0f);
        camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        camera.fAspect = kWidth / kHeight;
        camera.DeriveView(kWidth * 0.5f, kHeight * 0.5f, kWidth, kHeight);
        selector->SetCameraParams(camera);
        selector->SetControlledSoldier(leader->id);
        PointerOverUI = false;
    }
    // The core is destroyed in this body, before the members go, so soldierMap is still alive
    // while the core is torn down.
    ~SPickField()
    {
        C2Selector::SetCursorSource(nullptr);
        C2Selector::DestroyInstance();
        CMainCore::DestroyInstance();
    }

    CSoldier* Add(CEntityManager* entities, CPlayer* player, const D3DXVECTOR3& at, float angle)
    {
        CSoldier* soldier = entities->CreateUnitFromProperties(kGrunt);
        soldier->SetPlayer(player);
        soldier->SetPosition(at);
        soldier->SetDirection(D3DXVECTOR3(std::cos(angle), std::sin(angle), 0.0f));
        soldier->SetSize(D3DXVECTOR3(20.0f, 20.0f, 60.0f));
        soldier->SetSoldierFlag(SOLDIERFLAG_HASAPPEARED, true, -1.0f, true);
        return soldier;
    }

    const uint32_t kGrunt = HashName(u"grunt");
    CSoldierPropertiesMap soldierMap;
    CMainCore* core = nullptr;
    C2Selector* selector = nullptr;
};

void BM_MousePick(benchmark::State& state)
{
    SPickField field;
    for (auto _ : state)
    {
        field.selector->Update(16.0f, nullptr);
        benchmark::DoNotOptimize(field.selector->GetTarget().id);
    }
    // Reads 1 if the last pick found a target and 0 if not, which shows whether the timed picks
    // ended on a soldier.
    state.counters["hit"] = static_cast<double>(field.selector->GetTarget().id != 0);
}
BENCHMARK(BM_MousePick)->Unit(benchmark::kMicrosecond);

// The same boxes as plain records: the occlusion test, the turn into the actor's
// frame and the two slab tests of each, the best by distance.
void BM_BareSlabLoop(benchmark::State& state)
{
    SPickField field;
    struct SBox
    {
        D3DXVECTOR3 p;
        D3DXVECTOR2 facing;
        D3DXVECTOR3 size;
    };
    std::vector<SBox> boxes;
    // Nothing is filtered by player here, so each registered actor becomes a box. Copying them
    // beforehand keeps registry lookups out of the timed loop.
    for (auto& entry : CActor::GetActorRegistry())
    {
        CActor& actor = *entry.second;
        D3DXVECTOR2 facing;
        actor.GetDirection2D(facing);
        boxes.push_back(SBox{actor.GetPosition(), facing, actor.GetSize()});
    }
    const S2CameraParams& camera = field.selector->GetCameraParams();
    // BuildRay writes its result into the camera it is given, so it gets a copy and the selector's
    // own camera stays as it was.
    S2CameraParams ray = camera;
    C2Selector::BuildRay(ray, kWidth * 0.5f, kHeight * 0.5f, kWidth, kHeight);
    const D3DXVECTOR3 origin = ray.cursorRay.vOrigin;
    const D3DXVECTOR3 d = ray.cursorRay.vDirection;
    // Narrows the stretch of the ray that lies inside the box, axis by axis. With origin 0,
    // inverse direction 0.5 and a box from 10 to 20, an axis gives 5 to 10. Taking the smaller and
    // larger of the two handles rays that run the other way. Starting at 0 rules out boxes behind
    // the origin, and the small factor lets a grazing ray count as a hit.
    auto slab = [](const D3DXVECTOR3& o, const float inv[3], const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
    {
        float tmin = 0.0f;
        float tmax = 1e18f;
        const float oo[3] = {o.x, o.y, o.z};
        const float l[3] = {lo.x, lo.y, lo.z};
        const float h[3] = {hi.x, hi.y, hi.z};
        for (int32_t i = 0; i < 3; ++i)
        {
            const float t1 = (l[i] - oo[i]) * inv[i];
            const float t2 = (h[i] - oo[i]) * inv[i];
            tmin = std::max(tmin, std::min(t1, t2));
            tmax = std::min(tmax, std::max(t1, t2));
        }
        return !(tmin > tmax * 1.000001f);
    };
    for (auto _ : state)
    {
        float bestScore = 3.4e38f;
        int32_t best = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            const SBox& b = boxes[i];
            // The position is at the foot of the box, and the size serves as half extents. A
            // soldier of 20, 20, 60 thus spans 20 to each side and from 0 to 120 in height.
            const D3DXVECTOR3 c(b.p.x, b.p.y, b.p.z + b.size.z);
            const float largest = std::max({b.size.x, b.size.y, b.size.z});
            D3DXVECTOR3 toEye = origin - c;
            D3DXVec3Normalize(&toEye, &toEye);
            const D3DXVECTOR3 nearest = c + toEye * largest - origin;
            // Distances on this field are in the thousands, so their squares stay far below the
            // limit. The test takes its time but drops no box.
            if (D3DXVec3LengthSq(&nearest) > 1e30f)
                continue;
            // The angle that turns the actor's facing to (0, -1). For a facing of (1, 0) it is
            // minus 90 degrees, so the cosine is about 0 and the sine -1.
            const float a = std::atan2(-1.0f, 0.0f) - std::atan2(b.facing.y, b.facing.x);
            const float ca = std::cos(a);
            const float sa = std::sin(a);
            const D3DXVECTOR3 eye = origin - b.p;
            // The ray is turned about the actor's position instead of the box, which lets the slab
            // test work with boxes aligned to the axes. The direction below must be turned by the
            // same angle, while z is untouched because the turn is about the vertical.
            const D3DXVECTOR3 local(eye.x * ca - eye.y * sa + b.p.x, eye.x * sa + eye.y * ca + b.p.y, eye.z + b.p.z);
            const float inv[3] = {1.0f / (d.x * ca - d.y * sa), 1.0f / (d.x * sa + d.y * ca), 1.0f / d.z};
            const D3DXVECTOR3 half = b.size;
            if (!slab(local, inv, c - half, c + half))
                continue;
            const D3DXVECTOR3 inner(b.size.x * 0.5f, b.size.y * 0.5f, b.size.z);
            // The inner box is half as wide but just as high. A ray that meets the outer box and
            // misses this one is a coarse hit, which cannot become the best.
            const bool coarse = !slab(local, inv, c - inner, c + inner);
            // The squared distance on the ground, with height left out. The strict comparison
            // below keeps the earlier box when two are equally near, and best stays -1 if nothing
            // was hit.
            const float score = (origin.x - b.p.x) * (origin.x - b.p.x) + (origin.y - b.p.y) * (origin.y - b.p.y);
            if (!coarse && score < bestScore)
            {
                bestScore = score;
                best = static_cast<int32_t>(i);
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_BareSlabLoop)->Unit(benchmark::kMicrosecond);
} // namespace
