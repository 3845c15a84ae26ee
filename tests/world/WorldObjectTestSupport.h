#pragma once
// Pieces the world object tests share: the sample data folder as a game path,
// an object manager frame, a hero whose floating label can be read, and a
// lift prop with a carrying bone for when no level file supplies one.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/MainCoreReplies.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/S2ModelInstance.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "world/CGameObjectManager.h"
#include "world/actors/CAnimActor.h"
#include "world/objects/CTerrainGameObject.h"

#include "GameSourceDir.h"

#include <string>

namespace worldtest
{
// The data folder of the source tree as a game path: backslashes after the root.
inline C2String SampleDataFolder()
{
    const std::string real = std::string(GAME_SOURCE_DIR) + "/data/";
    return HostGamePath(real);
}

// One frame of the object manager, as the battle frame runs it.
inline void RunObjectFrame(CGameObjectManager& objects, float ms)
{
    CGameToGraphicsInterchangeData record;
    A2Array<S2ModelInstance> instances;
    objects.Update(ms, &record, instances);
}

class CLabelTestHero : public CTestHero
{
public:
    explicit CLabelTestHero(CBattleFixture& battle) : CTestHero(battle) {}
    C2String Label() const { return timedLabel != nullptr ? timedLabel->text : C2String(); }
};

// A lift prop: its carrying bone stands at a point the test moves.
class CLiftTestProp : public CTerrainGameObject
{
public:
    CLiftTestProp(int32_t model, uint32_t nameHash, const D3DXMATRIX& placement)
        : CTerrainGameObject(model, 0, nameHash, 0, placement, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1))
    {
    }
    bool GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out) override
    {
        if (bone != 0)
            return false;
        D3DXMatrixTranslation(&out, carry.x, carry.y, carry.z);
        return true;
    }
    D3DXVECTOR3 carry{300.0f, 300.0f, 0.0f};
};

// The lift model (carrying body part 10 on bone 0) with its two rides, and its
// prop under the instance name in the battle's object manager, which owns it.
// The clips in set must outlive the prop.
inline CLiftTestProp* AddLiftProp(CBattleFixture& battle, int32_t model, const char16_t* instanceName,
                                  CAnimActor::AnimationSet& set)
{
    auto* helper = new C2AnimHelper();
    helper->m_nAnimationKey = 0x11F7ull;
    helper->SetBodyPartBone(10, 0);
    auto* loaded = new CCTID_MC_Soldier_Loaded(model, helper, nullptr);
    battle.Core()->HandleMainCoreCommand(loaded);
    delete loaded;
    const char16_t* const rides[] = {u"Factory_lift_egyszeru_goup", u"Factory_lift_egyszeru_godown"};
    for (int32_t i = 0; i < 2; ++i)
    {
        S2AnimationDescriptor clip;
        clip.nEntryIndex = i;
        clip.nAnimationType = ANIM_IDLE;
        clip.nLength = 2000;
        clip.nNameHash = static_cast<int32_t>(HashNameLower(rides[i]));
        set[ANIM_IDLE].Add(clip);
    }
    D3DXMATRIX placement;
    D3DXMatrixIdentity(&placement);
    auto* prop = new CLiftTestProp(model, HashName(instanceName), placement);
    prop->SetModel(model, &set);
    battle.Battle()->GetGameObjectManager()->GetTerrainObjects().Set(prop->GetNameHash(), prop);
    return prop;
}
} // namespace worldtest
