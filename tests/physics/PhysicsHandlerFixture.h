#pragma once
// The physics handler on the recording back-end with a fake game link and a
// frame sink: the fixture the handler's tests and the tests of its callers
// share. Objects are built in code: one material, box-shaped actors at given
// places, links and cloths as a test asks.
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXRecordingBackend.h"
#include "tests/physics/FrameSink.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace physics_test
{
// Chooses a physics back-end for a scope: any handler is destroyed first and
// at the end, and the process goes back to None.
class ScopedPhysicsBackend
{
public:
    explicit ScopedPhysicsBackend(platform::PhysicsBackendKind kind)
    {
        C2PhysicsHandler::DestroyInstance();
        platform::ChoosePhysicsBackend(kind);
    }
    ~ScopedPhysicsBackend()
    {
        C2PhysicsHandler::DestroyInstance();
        platform::ChoosePhysicsBackend(platform::PhysicsBackendKind::None);
    }
    ScopedPhysicsBackend(const ScopedPhysicsBackend&) = delete;
    ScopedPhysicsBackend& operator=(const ScopedPhysicsBackend&) = delete;
};

// The game as the handler sees it: a quad net of sub-nets with a height
// function, soldiers by id, models with animation, and what the handler did to them.
class FakeGameLink final : public C2PhysicsGameLink
{
public:
    // ---- set by tests ----
    bool hasNet = false;
    float cellX = 10.0f;
    float cellY = 10.0f;
    std::vector<S2PhysicsSubNetInfo> subNets;
    std::function<float(int32_t, float, float)> height = [](int32_t, float, float) { return 0.0f; };
    std::map<uint32_t, S2PhysicsSoldierInfo> soldiers;
    std::set<int32_t> animatedModels;
    D3DXMATRIX boneSample = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // ---- recorded ----
    std::vector<uint32_t> killed;
    std::vector<uint32_t> triggersCreated;
    std::map<uint32_t, int32_t> posesSet; // soldier id to pose token
    std::map<int32_t, D3DXMATRIX> lastBones; // the bone map of the last skeleton walk
    bool lastHadRoot = false;
    NxVec3 lastRoot{0, 0, 0};
    int32_t posesMade = 0;
    int32_t posesReleased = 0;
    int32_t debugPosts = 0;

    ~FakeGameLink() { ReleaseAll(); }

    void AddSubNet(float minX, float minY, float maxX, float maxY, bool physics = true)
    {
        hasNet = true;
        subNets.push_back({minX, minY, maxX, maxY, physics});
    }
    void AddSoldier(uint32_t id, int32_t modelId, const NxVec3& position = NxVec3(0, 0, 0))
    {
        S2PhysicsSoldierInfo info;
        info.mWorld = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1);
        info.nModelId = modelId;
        info.vPosition = position;
        soldiers[id] = info;
    }

    bool HasQuadNet() const override { return hasNet; }
    int32_t GetSubNetCount() const override { return static_cast<int32_t>(subNets.size()); }
    void GetCellSize(float& x, float& y) const override
    {
        x = cellX;
        y = cellY;
    }
    bool GetSubNet(int32_t index, S2PhysicsSubNetInfo& out) const override
    {
        if (index < 0 || index >= GetSubNetCount())
            return false;
        out = subNets[static_cast<size_t>(index)];
        return true;
    }
    float SampleHeight(int32_t subNet, float x, float y) const override { return height(subNet, x, y); }

    bool GetSoldier(uint32_t id, S2PhysicsSoldierInfo& out) const override
    {
        auto it = soldiers.find(id);
        if (it == soldiers.end())
            return false;
        out = it->second;
        return true;
    }
    void GetSoldierIds(A2Array<uint32_t>& out) const override
    {
        for (const auto& entry : soldiers)
            out.Add(entry.first);
    }
    void KillSoldier(uint32_t id) override { killed.push_back(id); }
    void CreateSoldierTrigger(uint32_t id) override { triggersCreated.push_back(id); }
    void SetSoldierPhysicsPose(uint32_t id, S2BoneMatrixSet* pose) override
    {
        auto* token = reinterpret_cast<int32_t*>(pose);
        if (posesSet.count(id) != 0)
            ++posesReleased;
        posesSet[id] = *token;
        delete token;
    }
    bool HasAnimHelper(int32_t modelId) const override { return animatedModels.count(modelId) != 0; }
    bool SampleSkeletalAnimation(int32_t modelId, int32_t /*bone*/, const S2PhysicsAnimState& /*anim*/,
                                 D3DXMATRIX& out) const override
    {
        if (!HasAnimHelper(modelId))
            return false;
        out = boneSample;
        return true;
    }
    // The pose is a token: the physics floor never looks inside one.
    S2BoneMatrixSet* SampleBoneMatrices(int32_t modelId, const S2PhysicsAnimState& /*anim*/) const override
    {
        if (!HasAnimHelper(modelId))
            return nullptr;
        auto* self = const_cast<FakeGameLink*>(this);
        return reinterpret_cast<S2BoneMatrixSet*>(new int32_t(++self->posesMade));
    }
    void ComposeSkeleton(int32_t /*modelId*/, S2BoneMatrixSet* /*pose*/, const C2PhysicsBoneMap& bones,
                         const D3DXMATRIX& /*world*/, const NxVec3* rootPosition) const override
    {
        auto* self = const_cast<FakeGameLink*>(this);
        self->lastBones.clear();
        for (const auto& entry : bones)
            self->lastBones[entry.first] = *entry.second;
        self->lastHadRoot = rootPosition != nullptr;
        if (rootPosition != nullptr)
            self->lastRoot = *rootPosition;
    }
    void ReleasePose(S2BoneMatrixSet* pose) const override
    {
        ++const_cast<FakeGameLink*>(this)->posesReleased;
        delete reinterpret_cast<int32_t*>(pose);
    }
    void PostEmptyDebugData() override { ++debugPosts; }

private:
    void ReleaseAll() { posesSet.clear(); }
};

// The handler on the recording back-end with the fake link; the clock steps by hand.
class PhysicsHandlerFixture : public ::testing::Test
{
protected:
    PhysicsHandlerFixture() : m_backend(platform::PhysicsBackendKind::Recording)
    {
        handler = C2PhysicsHandler::GetInstance();
        handler->SetGameLink(&link);
        sdk = platform::GetRecordingPhysicsSDK(handler->GetSDK());
        scene = sdk != nullptr ? sdk->GetScene() : nullptr;
    }
    ~PhysicsHandlerFixture() override
    {
        C2PhysicsHandler::DestroyInstance();
        handler = nullptr;
    }

public:
    // A box actor of half extent 1 at the position, in the group, with the object's first material.
    static C2PhysicsActor* AddBoxActorTo(C2PhysicsObjectBase& object, const NxVec3& position, int32_t group = 0,
                                         bool isStatic = false)
    {
        return AddBoxActor(object, position, group, isStatic);
    }

protected:
    static C2PhysicsActor* AddBoxActor(C2PhysicsObjectBase& object, const NxVec3& position, int32_t group = 0,
                                       bool isStatic = false)
    {
        auto* actor = new C2PhysicsActor();
        actor->SetGroup(group);
        actor->SetStatic(isStatic);
        actor->SetSleepLinearVelocity(1.0f);
        actor->SetSleepAngularVelocity(1.0f);
        auto* shape = new C2PhysicsBoxShape();
        shape->SetHalfExtents(NxVec3(1, 1, 1));
        shape->SetMaterialId(object.GetMaterialCount() > 0 ? object.GetMaterial(0)->GetId() : 0);
        actor->AddShape(shape);
        NxMat34 pose;
        pose.t = position;
        actor->SetPose(pose);
        actor->SetInitialPose(pose);
        object.AddActor(actor);
        return actor;
    }
    // An object with one material and a box actor per position (owned by the caller).
    static C2PhysicsObjectBase* MakeObject(std::initializer_list<NxVec3> positions, int32_t group = 0)
    {
        auto* object = new C2PhysicsObjectBase();
        object->AddMaterial(new C2PhysicsMaterial());
        for (const NxVec3& position : positions)
            AddBoxActor(*object, position, group);
        return object;
    }
    // A placed instance of a template the fixture keeps.
    C2PhysicsObjectBase* PlaceInstance(std::initializer_list<NxVec3> positions, bool asTrigger = false,
                                       int32_t group = 0)
    {
        m_templates.emplace_back(MakeObject(positions, group));
        C2PhysicsObjectBase* instance = C2PhysicsObjectBase::Instantiate(
            *m_templates.back(), group, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        EXPECT_NE(instance, nullptr);
        if (instance != nullptr && !handler->AddObject(instance, asTrigger))
        {
            delete instance;
            return nullptr;
        }
        return instance;
    }
    const C2PhysicsObjectBase* KeepTemplate(C2PhysicsObjectBase* object)
    {
        m_templates.emplace_back(object);
        return object;
    }
    platform::CRecordingPhysicsActor* SceneActorOf(const C2PhysicsObjectBase* object, int32_t index = 0) const
    {
        return static_cast<platform::CRecordingPhysicsActor*>(
            handler->GetNxActor(object->GetActor(index)->GetId()));
    }

    ScopedPhysicsBackend m_backend;
    FakeGameLink link;
    FrameSink frame;
    C2PhysicsHandler* handler = nullptr;
    platform::CRecordingPhysicsSDK* sdk = nullptr;
    platform::CRecordingPhysicsScene* scene = nullptr;

private:
    std::vector<std::unique_ptr<C2PhysicsObjectBase>> m_templates;
};
} // namespace physics_test
