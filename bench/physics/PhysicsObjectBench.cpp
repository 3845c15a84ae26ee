// The physics block's costs: loading a level-sized block against raw archive
// reads of the same bytes, making a ragdoll instance against a plain copy of
// the same object, and cooking the hull of a point cloud.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/C2Archive.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsJoint.h"
#include "physics/C2PhysicsMaterial.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/C2PhysicsShape.h"
#include "platform/PhysXCooking.h"

namespace
{
// A deterministic cloud: points spread by a linear congruential sequence.
std::vector<NxVec3> Cloud(int32_t count, uint32_t seed)
{
    std::vector<NxVec3> points;
    // The lambda advances the function's own copy of seed, so the caller's value is untouched.
    // Unsigned arithmetic wraps, which the sequence relies on.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. Dividing by 2^24 gives 0
        // up to just under 1, and the rest maps that to -1 up to just under 1; a shifted value of
        // 8388608 gives 0.
        return static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f;
    };
    for (int32_t i = 0; i < count; ++i)
        points.emplace_back(next(), next(), next());
    return points;
}

S2PhysicsActorLink BoneLink(int32_t bone)
{
    S2PhysicsActorLink link;
    link.nKind = S2PhysicsActorLink::kBone;
    link.nBoneIndex = bone;
    return link;
}

// 100 actors with a sphere, a capsule, a box and an 8-point convex shape and two
// links each, 20 joints of the three kinds.
std::vector<uint8_t> LevelBlock()
{
    // The object is filled, written to an archive and dropped at the end of the function; only its
    // bytes are returned.
    C2PhysicsObjectBase object;
    auto* material = new C2PhysicsMaterial();
    object.AddMaterial(material);
    const std::vector<NxVec3> points = Cloud(8, 7);
    for (int32_t i = 0; i < 100; ++i)
    {
        auto* actor = new C2PhysicsActor();
        for (int32_t kind = 0; kind < 4; ++kind)
        {
            C2PhysicsShape* shape = C2PhysicsShape::Create(kind);
            shape->SetMaterialId(material->GetId());
            shape->SetLocalPosition(NxVec3(static_cast<float>(kind), 0, 0));
            // Create returns the base type, so the cast picks out the convex shape without
            // depending on its kind number. The other kinds keep their default sizes.
            if (auto* convex = dynamic_cast<C2PhysicsConvexShape*>(shape))
                convex->SetPoints(points);
            actor->AddShape(shape);
        }
        // Actor 5 gets bones 5 and 105, so no bone index occurs twice in the block.
        actor->AddLink(BoneLink(i));
        actor->AddLink(BoneLink(i + 100));
        object.AddActor(actor);
    }
    for (int32_t j = 0; j < 20; ++j)
    {
        C2PhysicsJoint* joint = C2PhysicsJoint::Create(j % 3);
        // Joint j ties actor j to actor j + 1, so the last one, 19, reaches actor 20. The kinds
        // alternate by j % 3, which gives 7, 7 and 6 joints.
        joint->SetFirstActorId(object.GetActor(j)->GetId());
        joint->SetSecondActorId(object.GetActor(j + 1)->GetId());
        object.AddJoint(joint);
    }
    C2Archive out;
    // The same method stores and loads: a new archive is written to, while one passed through
    // OpenForLoad is read.
    object.Serialize(out);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    out.GetBuffer(&data, &size);
    // The vector takes its own copy of the bytes, so the result does not depend on the archive,
    // which ends with this function.
    return std::vector<uint8_t>(data, data + size);
}

// 20 capsule bones in a chain of 19 spherical joints, one bone link each.
C2PhysicsObjectBase* Ragdoll()
{
    auto* object = new C2PhysicsObjectBase();
    auto* material = new C2PhysicsMaterial();
    object->AddMaterial(material);
    for (int32_t i = 0; i < 20; ++i)
    {
        auto* actor = new C2PhysicsActor();
        actor->SetPosition(NxVec3(0, 0, static_cast<float>(i) * 10.0f));
        auto* capsule = new C2PhysicsCapsuleShape();
        capsule->SetMaterialId(material->GetId());
        actor->AddShape(capsule);
        actor->AddLink(BoneLink(i));
        object->AddActor(actor);
        // Bone 0 has nothing before it to hang on. Each later bone is joined to the one before,
        // after its actor has been added, which gives 19 joints for 20 bones.
        if (i > 0)
        {
            auto* joint = new C2PhysicsSphericalJoint();
            joint->SetFirstActorId(object->GetActor(i - 1)->GetId());
            joint->SetSecondActorId(actor->GetId());
            object->AddJoint(joint);
        }
    }
    return object;
}

// Called at the start of each iteration, since the previous pass has moved the read position
// through the block.
void OpenForLoad(C2Archive& archive, const std::vector<uint8_t>& bytes)
{
    archive.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.RewindForLoad();
}
} // namespace

static void BM_LoadLevelBlock(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = LevelBlock();
    C2Archive archive;
    for (auto _ : state)
    {
        OpenForLoad(archive, bytes);
        // The object is built and destroyed inside the loop body, so the time includes its
        // construction and the release of everything it loaded.
        C2PhysicsObjectBase object;
        if (!object.Serialize(archive))
            state.SkipWithError("block did not load");
        benchmark::DoNotOptimize(object.GetActorCount());
    }
    // Both this and the raw read report bytes per second over the same block, which makes the two
    // directly comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["block_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LoadLevelBlock);

// The same bytes read as 4-byte values through the archive.
static void BM_RawArchiveReads(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = LevelBlock();
    C2Archive archive;
    for (auto _ : state)
    {
        OpenForLoad(archive, bytes);
        int32_t value = 0;
        int64_t sum = 0;
        // A tail of one to three bytes is left unread: a block of 10 bytes would be read at
        // offsets 0 and 4 only.
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
        {
            archive.ReadInt32(value);
            // The sum makes use of every value read, and 64 bits keep it from overflowing.
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_RawArchiveReads);

static void BM_InstantiateRagdoll(benchmark::State& state)
{
    C2PhysicsObjectBase* ragdoll = Ragdoll();
    D3DXMATRIX world;
    D3DXMatrixRotationYawPitchRoll(&world, 0.5f, 0.0f, 0.0f);
    // Set after the rotation call, which writes the whole matrix. _41 is the x translation, so the
    // instance is both turned and moved.
    world._41 = 100.0f;
    for (auto _ : state)
    {
        C2PhysicsObjectBase* instance = C2PhysicsObjectBase::Instantiate(*ragdoll, 0, world);
        benchmark::DoNotOptimize(instance);
        // Deleting is part of the measured time, here and in the copy below, so the difference
        // between the two comes from how the object is made.
        delete instance;
    }
    delete ragdoll;
}
BENCHMARK(BM_InstantiateRagdoll);

static void BM_CopyRagdoll(benchmark::State& state)
{
    C2PhysicsObjectBase* ragdoll = Ragdoll();
    for (auto _ : state)
    {
        auto* copy = new C2PhysicsObjectBase();
        copy->CopyFrom(*ragdoll);
        benchmark::DoNotOptimize(copy);
        delete copy;
    }
    delete ragdoll;
}
BENCHMARK(BM_CopyRagdoll);

static void BM_CookHull1000(benchmark::State& state)
{
    const std::vector<NxVec3> points = Cloud(1000, 12345);
    NxConvexMeshDesc desc;
    // The descriptor holds a pointer into points and no copy, so the vector must outlive the loop.
    // No triangles are given; NX_CF_COMPUTE_CONVEX asks the cooking to find the hull from the bare
    // points.
    desc.numVertices = static_cast<uint32_t>(points.size());
    desc.pointStrideBytes = sizeof(NxVec3);
    desc.points = points.data();
    desc.flags = NX_CF_COMPUTE_CONVEX;
    for (auto _ : state)
    {
        NxConvexMesh* mesh = NxCookConvexMesh(desc);
        if (mesh == nullptr)
            state.SkipWithError("no hull");
        benchmark::DoNotOptimize(mesh);
        // The mesh is released in each iteration, so the figure is for cooking and releasing
        // together.
        NxReleaseConvexMesh(mesh);
    }
}
BENCHMARK(BM_CookHull1000)->Unit(benchmark::kMicrosecond);
