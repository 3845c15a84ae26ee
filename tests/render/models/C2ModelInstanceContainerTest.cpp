/*
 * Checks the parallel arrays in which a C2Model keeps its placed instances, where one index names
 * the same instance in each array. Most tests change the container through the model's calls and
 * then read the arrays directly, so an entry that falls out of step shows up at its index.
 * AddNumbered plants recognisable values, and the ExpectSame helpers compare boxes and instances
 * by their bytes. Where boxes matter, the model's box and kind are set before the adds, which
 * build clip boxes from them. The last tests follow instances into octree nodes, effects and a
 * mesh reload.
 */
#include "render/models/C2ModelInstanceContainer.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "render/deferred/ClipFrustum.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/S2OctreeNode.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/ModelInstanceVisibility.h"
#include "tests/render/models/MeshTestFixture.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
D3DXMATRIX InstanceTranslation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// Adds instance i at (i, 0, 0) with values that tell the instances apart in every array.
void AddNumbered(C2Model& model, int32_t count)
{
    // The ids are set by loop index, so the model has to be empty on entry; otherwise
    // SetInstanceId would relabel older instances while the new ones kept their own ids.
    for (int32_t i = 0; i < count; ++i)
    {
        const D3DXMATRIX m = InstanceTranslation(static_cast<float>(i), 0.0f, 0.0f);
        const float position[3] = {static_cast<float>(i), 1.0f, 2.0f};
        const float scale[3] = {1.0f, 1.0f, static_cast<float>(i + 1)};
        // The animation is never negative here, so the frame is kept: an add with animation -1
        // stores frame 0 instead. Groups repeat after 15 instances and sets after 4, so instance 4
        // has group 4 but set 0 again.
        model.AddInstance(i % 15, &m, 10 + i, 100 + i, position, scale, i % 4, static_cast<float>(i) / 2.0f);
        model.SetInstanceId(i, 1000u + static_cast<uint32_t>(i));
    }
}
} // namespace

TEST(C2ModelInstanceContainer, CapacityGrowsByATenthPlusTen)
{
    C2Model model;
    C2ModelInstanceContainer& c = model.GetInstances();
    struct Case
    {
        int32_t instances;
        int32_t capacity;
    };
    // A full container grows to capacity + capacity / 10 + 10, with the tenth rounded down: 0
    // gives 10, 10 gives 10 + 1 + 10 = 21, 21 gives 21 + 2 + 10 = 33, and 33 gives 33 + 3 + 10 =
    // 46. The pairs 10 and 21 check that a container which is exactly full has not grown yet.
    const Case cases[] = {{1, 10}, {10, 10}, {11, 21}, {21, 21}, {22, 33}, {34, 46}};
    int32_t added = 0;
    for (const Case& k : cases)
    {
        // The count carries over from case to case, so each row continues the same container and
        // sees the growth steps in sequence. The null matrix, position and scale are valid input
        // for an add.
        for (; added < k.instances; ++added)
            model.AddInstance(0, nullptr, -1, 0, nullptr, nullptr, 0, 1.0f);
        EXPECT_EQ(c.m_nCapacity, k.capacity) << "after " << k.instances;
        EXPECT_EQ(c.m_nCount, k.instances);
    }
    model.ClearInstances(); // Reset keeps the arrays
    EXPECT_EQ(c.m_nCount, 0);
    EXPECT_EQ(c.m_nCapacity, 46);
}

TEST(C2ModelInstanceContainer, RemovalKeepsTheSurvivorsInOrderInEveryArray)
{
    C2Model model;
    // The size has to be in place before the adds, since each add derives its clip box from it.
    // With size 2, instance i spans x from i - 1 to i + 1.
    model.m_vBoxSize = D3DXVECTOR3(2.0f, 2.0f, 2.0f);
    C2ModelInstanceContainer& c = model.GetInstances();
    AddNumbered(model, 5);
    int32_t states[5] = {};
    // Instances 0, 3 and 4 get main boxes of their own about (50 + i, 0, 0);
    // their shadow boxes keep the boxes of the adds, 1 and 2 share theirs.
    for (int32_t i : {0, 3, 4})
    {
        const float center[3] = {50.0f + static_cast<float>(i), 0.0f, 0.0f};
        const float size[3] = {1.0f, 1.0f, 1.0f};
        // Only the main box is replaced here. Giving boxes to 0, 3 and 4 leaves a mix of own and
        // shared shadow boxes, so the removal has to move both sorts.
        model.SetInstanceBounds(i, center, size, nullptr);
    }
    for (int32_t i = 0; i < 5; ++i)
    {
        c.m_pExtraData[i] = static_cast<uint8_t>(0x10 + i);
        // This has to follow SetInstanceBounds, which resets the occlusion pointer of its instance
        // to null. Setting the pointers first would lose those of 0, 3 and 4.
        c.m_pOcclusionStates[i] = &states[i];
    }
    A2Array<int> indices;
    for (int index : {3, 1, 3, 99, -1}) // a repeat, and two indices that name no instance
        indices.Add(index);
    // The list is unsorted and names 3 twice. Removing index by index without regard to that would
    // take out a wrong neighbour once the later instances had moved down; here just 1 and 3 go,
    // and 0, 2 and 4 close up into slots 0 to 2.
    model.RemoveInstances(indices);
    ASSERT_EQ(c.m_nCount, 3);
    const int32_t kept[3] = {0, 2, 4};
    for (int32_t k = 0; k < 3; ++k)
    {
        // k is the slot after the removal and i the number the instance had before it, from which
        // the expected values are worked out.
        const int32_t i = kept[k];
        EXPECT_EQ(c.m_pWorldMatrices[k]._41, static_cast<float>(i));
        EXPECT_EQ(c.m_pPositions[k][0], static_cast<float>(i));
        EXPECT_EQ(c.m_pScales[k][2], static_cast<float>(i + 1));
        EXPECT_EQ(c.m_pGroups[k], i % 15);
        EXPECT_EQ(c.m_pAnimations[k], 10 + i);
        EXPECT_EQ(c.m_pFrames[k], 100 + i);
        EXPECT_EQ(c.m_pSets[k], i % 4);
        EXPECT_EQ(c.m_pInstanceValues[k], static_cast<float>(i) / 2.0f);
        EXPECT_EQ(c.m_pIDs[k], 1000u + static_cast<uint32_t>(i));
        EXPECT_EQ(c.m_pOcclusionStates[k], &states[i]);
        EXPECT_EQ(c.m_pExtraData[k], 0x10 + i);
        // The shadow box sits around the instance's own translation; a main box set alone carries its mark.
        const float mark = i == 2 ? static_cast<float>(i) - 1.0f : 49.5f + static_cast<float>(i);
        EXPECT_FLOAT_EQ(c.m_pClipBoxes[k].GetCorner(0)->x, mark);
        EXPECT_FLOAT_EQ(c.GetShadowClipBox(k).GetCorners()[0].x, static_cast<float>(i) - 1.0f);
    }
    // Removing the whole content is the edge case in which no survivor is left to move.
    A2Array<int> all;
    for (int index = 0; index < 3; ++index)
        all.Add(index);
    model.RemoveInstances(all);
    EXPECT_EQ(c.m_nCount, 0);
    EXPECT_NE(c.m_pWorldMatrices, nullptr); // the arrays stay allocated
}

TEST(C2ModelInstanceContainer, AddedInstancesTakeTheirDefaultsAndClipBoxes)
{
    C2Model model;
    model.m_vBoxCenter = D3DXVECTOR3(0.0f, 0.0f, 0.5f);
    model.m_vBoxSize = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    // The kind is set before the add because it decides how far the new clip box is enlarged.
    model.m_nModelKind = C2Model::kModelKindInstancedSkinned;
    C2ModelInstanceContainer& c = model.GetInstances();
    const D3DXMATRIX m = InstanceTranslation(10.0f, 0.0f, 0.0f);
    // Frame 77 is passed together with animation -1 to show that the add drops it.
    model.AddInstance(2, &m, -1, 77, nullptr, nullptr, 1, 0.25f);
    EXPECT_EQ(c.m_pAnimations[0], -1); // a static instance keeps no time
    EXPECT_EQ(c.m_pFrames[0], 0);
    EXPECT_EQ(c.m_pVisible[0], 1);
    EXPECT_EQ(c.m_pShadowVisible[0], 1);
    EXPECT_EQ(c.m_pExtraData[0], 0xFF);
    EXPECT_EQ(c.m_pInstanceParams[0][2], 1.0f);
    // Kind 4 doubles x and y and quadruples z of the box.
    const D3DXVECTOR3 size = c.m_pClipBoxes[0].GetSize();
    EXPECT_FLOAT_EQ(size.x, 2.0f);
    EXPECT_FLOAT_EQ(size.y, 2.0f);
    EXPECT_FLOAT_EQ(size.z, 4.0f);
    EXPECT_FLOAT_EQ(c.GetShadowClipBox(0).GetSize().z, 4.0f);
    EXPECT_FLOAT_EQ(c.m_pClipBoxes[0].GetCorner(0)->x, 9.0f);
    // The enlargement leaves the centre alone: z is 4 high about 0.5, which puts the lower corner
    // at 0.5 - 2 = -1.5. Scaling the centre as well would move it.
    EXPECT_FLOAT_EQ(c.m_pClipBoxes[0].GetCorner(0)->z, -1.5f);
}

namespace
{
// Every field a box's reader can see, bit for bit.
void ExpectSameBoxBits(const C2ClipBox& x, const C2ClipBox& y, int32_t i)
{
    // Comparing bytes is stricter than comparing floats: 0 and -0 count as different, and a NaN
    // matches only the same bit pattern.
    auto same = [](const void* p, const void* q, size_t bytes) { return std::memcmp(p, q, bytes) == 0; };
    EXPECT_EQ(x.GetKind(), y.GetKind()) << i;
    EXPECT_TRUE(same(x.GetCorners(), y.GetCorners(), 8 * sizeof(D3DXVECTOR3))) << i;
    EXPECT_TRUE(same(x.GetExtent(), y.GetExtent(), sizeof(D3DXVECTOR3))) << i;
    EXPECT_TRUE(same(x.GetShapeData(), y.GetShapeData(), sizeof(D3DXVECTOR3))) << i;
    EXPECT_TRUE(same(x.GetCenterCopy(), y.GetCenterCopy(), sizeof(D3DXVECTOR3))) << i;
    EXPECT_TRUE(same(x.GetExtentCopy(), y.GetExtentCopy(), sizeof(D3DXVECTOR3))) << i;
    // memcmp needs addresses, so the values from the getters are first held in local arrays.
    const float r[2] = {x.GetRadiusSquared(), y.GetRadiusSquared()};
    const float d[2] = {x.GetHalfDiagonalSquared(), y.GetHalfDiagonalSquared()};
    EXPECT_TRUE(same(&r[0], &r[1], sizeof(float)) && same(&d[0], &d[1], sizeof(float))) << i;
}

// Bit-for-bit comparison of n instances of two containers, boxes included.
void ExpectSameInstanceBits(const C2ModelInstanceContainer& a, const C2ModelInstanceContainer& b, int32_t n)
{
    // Both containers need at least n instances. Positions are not among the compared arrays, as
    // the bulk calls take none, and the capacity is left to the caller to compare.
    auto same = [](const void* x, const void* y, size_t bytes) { return std::memcmp(x, y, bytes) == 0; };
    const auto count = static_cast<size_t>(n);
    EXPECT_TRUE(same(a.m_pWorldMatrices, b.m_pWorldMatrices, count * sizeof(D3DXMATRIX)));
    EXPECT_TRUE(same(a.m_pScales, b.m_pScales, count * sizeof(float[3])));
    EXPECT_TRUE(same(a.m_pVisible, b.m_pVisible, count));
    EXPECT_TRUE(same(a.m_pShadowVisible, b.m_pShadowVisible, count));
    EXPECT_TRUE(same(a.m_pGroups, b.m_pGroups, count * sizeof(int32_t)));
    EXPECT_TRUE(same(a.m_pAnimations, b.m_pAnimations, count * sizeof(int32_t)));
    EXPECT_TRUE(same(a.m_pFrames, b.m_pFrames, count * sizeof(int32_t)));
    EXPECT_TRUE(same(a.m_pInstanceValues, b.m_pInstanceValues, count * sizeof(float)));
    EXPECT_TRUE(same(a.m_pSets, b.m_pSets, count * sizeof(int32_t)));
    EXPECT_TRUE(same(a.m_pIDs, b.m_pIDs, count * sizeof(uint32_t)));
    EXPECT_TRUE(same(a.m_pEffectInstances, b.m_pEffectInstances, count * sizeof(uint16_t)));
    EXPECT_TRUE(same(a.m_pInstanceParams, b.m_pInstanceParams, count * sizeof(float[4])));
    EXPECT_TRUE(same(a.m_pShadowCascadeMasks, b.m_pShadowCascadeMasks, count));
    EXPECT_TRUE(same(a.m_pOcclusionStates, b.m_pOcclusionStates, count * sizeof(int32_t*)));
    // The stride is taken from a, so both containers must be set to the same number of extra bytes
    // per instance.
    EXPECT_TRUE(same(a.m_pExtraData, b.m_pExtraData, count * static_cast<size_t>(a.m_nExtraBytesPerInstance)));
    for (int32_t i = 0; i < n; ++i)
    {
        ExpectSameBoxBits(a.m_pClipBoxes[i], b.m_pClipBoxes[i], i);
        ExpectSameBoxBits(a.GetShadowClipBox(i), b.GetShadowClipBox(i), i);
    }
}
} // namespace

TEST(C2ModelInstanceContainer, BulkAddGivesWhatTheSingleAddsGive)
{
    // Scaled, turned and projective placements appended after earlier
    // instances, across several growths of the arrays and runs of the range
    // adds, for both box kinds; given as arrays and written in place.
    uint32_t seed = 99;
    // A small generator with a fixed seed, so each run of the test sees the same numbers. The
    // multiplication wraps around in 32 bits; the top 24 bits, which a float holds exactly, are
    // divided by 2^24 to give a value in [0, 1) and then stretched to [-20, 20).
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f * 40.0f - 20.0f;
    };
    struct Case
    {
        int32_t kind;
        int32_t before;
        int32_t count;
        bool withScales;
    };
    // The rows cover one instance into an empty container, ranges behind existing instances, adds
    // without scales, and a range of zero, which must leave the container as it was.
    const Case cases[] = {{0, 0, 1, true},
                          {0, 7, 150, true},
                          {C2Model::kModelKindInstancedSkinned, 3, 40, false},
                          {0, 5, 0, true},
                          {C2Model::kModelKindInstancedSkinned, 0, 300, true}};
    // What the in-place add hands its writer: the placements and sizes above, a run at a time.
    struct SFill
    {
        const std::vector<D3DXMATRIX>* matrices;
        const float* scales;
        int32_t calls;
        // A static member can be passed as a plain function pointer, so its state has to come
        // through context. Both targets point at the first instance of the run, not of the
        // container: only the source is offset by begin.
        static void Write(void* context, int32_t begin, int32_t end, D3DXMATRIX* to, float (*scalesTo)[3])
        {
            auto& fill = *static_cast<SFill*>(context);
            ++fill.calls;
            std::copy(fill.matrices->begin() + begin, fill.matrices->begin() + end, to);
            // Without scales the target is left unwritten, and the comparison then requires it to
            // hold what AddInstance stores for a null scale.
            if (fill.scales)
                std::memcpy(scalesTo, fill.scales + 3 * static_cast<size_t>(begin),
                            sizeof(float[3]) * static_cast<size_t>(end - begin));
        }
    };
    for (const Case& k : cases)
    {
        C2Model single, bulk, inPlace;
        for (C2Model* model : {&single, &bulk, &inPlace})
        {
            model->m_vBoxCenter = D3DXVECTOR3(0.5f, -1.0f, 2.0f);
            model->m_vBoxSize = D3DXVECTOR3(3.0f, 1.0f, 0.0f);
            model->m_nModelKind = k.kind;
            // This is set while the models are still empty and is the same in all three, so the
            // comparison covers three extra bytes for each instance.
            model->GetInstances().m_nExtraBytesPerInstance = 3;
        }
        AddNumbered(single, k.before);
        AddNumbered(bulk, k.before);
        AddNumbered(inPlace, k.before);
        std::vector<D3DXMATRIX> matrices(static_cast<size_t>(k.count));
        std::vector<float> scales;
        for (int32_t i = 0; i < k.count; ++i)
        {
            D3DXMATRIX& m = matrices[static_cast<size_t>(i)];
            // C++ does not fix the order in which the three next() arguments are evaluated. That
            // is harmless, because each matrix is built once and handed to all three models.
            D3DXMatrixRotationYawPitchRoll(&m, next(), next(), next());
            const float a = next();
            // Only the diagonal is multiplied, by a factor that may be negative, so the 3x3 part
            // becomes a general matrix rather than a rotation with a uniform scale.
            m._11 *= a, m._22 *= a, m._33 *= a;
            m._41 = next(), m._42 = next(), m._43 = next();
            // Instances 4, 9, 14 and so on get a fourth column other than (0, 0, 0, 1), so that
            // box corners need the projective case as well.
            if (i % 5 == 4)
                m._14 = next() * 0.01f, m._44 = 1.5f;
            scales.insert(scales.end(), {a, a, a});
        }
        const float* scale = k.withScales ? scales.data() : nullptr;
        for (int32_t i = 0; i < k.count; ++i)
            single.AddInstance(1, &matrices[static_cast<size_t>(i)], -1, 0, nullptr,
                               scale ? scale + 3 * static_cast<size_t>(i) : nullptr, 2, 0.75f);
        // The return value is the index of the first new instance. For the empty range it is still
        // the old count, here 5.
        EXPECT_EQ(bulk.AddStaticInstances(1, matrices.data(), scale, k.count, 2, 0.75f), k.before);
        SFill fill{&matrices, scale, 0};
        EXPECT_EQ(inPlace.AddStaticInstancesInPlace(1, k.count, 2, 0.75f, &SFill::Write, &fill), k.before);
        // How many runs the range is cut into is left open; the writer must be called for a
        // non-empty range and must not be called for an empty one.
        EXPECT_EQ(fill.calls > 0, k.count > 0) << k.count;
        const C2ModelInstanceContainer& a = single.GetInstances();
        for (const C2Model* model : {&bulk, &inPlace})
        {
            const C2ModelInstanceContainer& b = model->GetInstances();
            ASSERT_EQ(b.m_nCount, k.before + k.count);
            ASSERT_EQ(a.m_nCount, b.m_nCount);
            // A range has to end with the capacity that single adds reach step by step. Going from
            // 7 to 157 instances passes 10, 21, 33, 46, 60, 76, 93, 112, 133 and 156 and ends at
            // 181, so growing straight to the needed size would fail.
            EXPECT_EQ(a.m_nCapacity, b.m_nCapacity) << k.count;
            ExpectSameInstanceBits(a, b, a.m_nCount);
        }
    }
}

// A copy of instances passes the container's own arrays as the source; with
// the container full, the add grows (and so frees) them before it writes the
// copy, which must still be of what they held.
TEST(C2ModelInstanceContainer, CopiesOfItsOwnInstancesSurviveTheGrowthTheyCause)
{
    struct Case
    {
        const char* name;
        bool bulk;
        int32_t from, count;
    };
    // The rows take the last part of the array, all of it and a stretch inside it, so the source
    // offset matters as well as its lifetime.
    const Case cases[] = {{"single add of instance 3", false, 3, 1},
                          {"bulk add of instances 0-9", true, 0, 10},
                          {"bulk add of instances 6-8", true, 6, 3}};
    for (const Case& k : cases)
    {
        C2Model model;
        model.m_vBoxSize = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
        C2ModelInstanceContainer& c = model.GetInstances();
        AddNumbered(model, 10);
        ASSERT_EQ(c.m_nCount, c.m_nCapacity) << k.name; // full: the next add grows
        // These copies have to be made before the add, because the growth frees the arrays they
        // are read from. They are the reference for the comparison below.
        std::vector<D3DXMATRIX> matrices(c.m_pWorldMatrices + k.from, c.m_pWorldMatrices + k.from + k.count);
        std::vector<float> scales(&c.m_pScales[k.from][0], &c.m_pScales[k.from][0] + 3 * k.count);
        const float position[3] = {c.m_pPositions[k.from][0], c.m_pPositions[k.from][1], c.m_pPositions[k.from][2]};
        if (k.bulk)
            model.AddStaticInstances(1, &c.m_pWorldMatrices[k.from], c.m_pScales[k.from], k.count, 0, 1.0f);
        else
            model.AddInstance(1, model.GetInstanceMatrix(k.from), -1, 0, c.m_pPositions[k.from], c.m_pScales[k.from], 0,
                              1.0f);
        ASSERT_EQ(c.m_nCount, 10 + k.count) << k.name;
        // Proves that the arrays really were reallocated; without growth the test would pass
        // without touching the case it is for.
        EXPECT_GT(c.m_nCapacity, 10) << k.name;
        for (int32_t i = 0; i < k.count; ++i)
        {
            // The array is read through c again after the add, since a pointer taken before it
            // would refer to freed memory.
            EXPECT_EQ(std::memcmp(&c.m_pWorldMatrices[10 + i], &matrices[static_cast<size_t>(i)], sizeof(D3DXMATRIX)), 0)
                << k.name << " " << i;
            EXPECT_EQ(std::memcmp(c.m_pScales[10 + i], &scales[3 * static_cast<size_t>(i)], sizeof(float[3])), 0)
                << k.name << " " << i;
        }
        // Only the single add is given a position, so only its position can be compared.
        if (!k.bulk)
        {
            EXPECT_EQ(std::memcmp(c.m_pPositions[10], position, sizeof position), 0) << k.name;
        }
    }
}

TEST(C2ModelInstanceContainer, TheShadowBoxReadsAsTheCopyTheAddsOnceMade)
{
    // The reference keeps each instance's shadow box as a box of its own,
    // the copy of the main box made when the instance was added or loaded.
    C2Model model;
    model.m_vBoxCenter = D3DXVECTOR3(0.25f, -1.0f, 2.0f);
    model.m_vBoxSize = D3DXVECTOR3(3.0f, 1.5f, 0.5f);
    C2ModelInstanceContainer& c = model.GetInstances();
    std::vector<C2ClipBox> reference;
    // This has to be called while the main box is still the one from the add or load. After
    // SetInstanceBounds it would copy the replacement box, which the shadow box must not follow.
    auto copied = [&c](int32_t i) {
        C2ClipBox box;
        box.SetCornersOf(c.m_pClipBoxes[i]);
        return box;
    };
    enum EOp { kAddOne, kAddRange, kOwnBounds, kRemove, kReload };
    struct Step
    {
        EOp op;
        int32_t a; // instances to add, the index to set or the first to remove
    };
    // Growth past 10 and 21 instances moves both box arrays; removals shift
    // shared and own shadow boxes; a reload over own boxes shares them again.
    const Step steps[] = {{kAddOne, 4},    {kOwnBounds, 1}, {kOwnBounds, 3}, {kAddRange, 9},  {kOwnBounds, 12},
                          {kRemove, 0},    {kRemove, 2},    {kAddRange, 12}, {kOwnBounds, 0}, {kOwnBounds, 0},
                          {kAddOne, 2},    {kReload, 0},    {kOwnBounds, 5}, {kRemove, 4}};
    // Counts over all steps, not per step, so each added matrix differs from those before it.
    int32_t placed = 0;
    for (const Step& step : steps)
    {
        switch (step.op)
        {
        case kAddOne:
        case kAddRange: {
            std::vector<D3DXMATRIX> matrices;
            for (int32_t k = 0; k < step.a; ++k, ++placed)
            {
                D3DXMATRIX m;
                D3DXMatrixRotationYawPitchRoll(&m, 0.1f * static_cast<float>(placed), 0.5f, -0.25f);
                m._41 = static_cast<float>(placed) * 3.0f, m._43 = -1.0f;
                matrices.push_back(m);
            }
            // Taken before the adds, so that the loop below appends references for the new
            // instances only.
            const int32_t first = c.m_nCount;
            if (step.op == kAddOne)
                for (const D3DXMATRIX& m : matrices)
                    model.AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
            else
                model.AddStaticInstances(0, matrices.data(), nullptr, step.a, 0, 1.0f);
            for (int32_t i = first; i < c.m_nCount; ++i)
                reference.push_back(copied(i));
            break;
        }
        case kOwnBounds: {
            const float center[3] = {100.0f + static_cast<float>(step.a), 0.0f, 0.0f};
            const float size[3] = {2.0f, 2.0f, 2.0f};
            // The reference is deliberately left untouched, which states the expectation that the
            // shadow box does not change.
            model.SetInstanceBounds(step.a, center, size, nullptr);
            break;
        }
        case kRemove: {
            A2Array<int> indices;
            indices.Add(step.a);
            indices.Add(step.a + 3);
            model.RemoveInstances(indices);
            // The higher index is erased first. Erasing step.a first would shift the other entry
            // down by one, and step.a + 3 would then hit its neighbour.
            reference.erase(reference.begin() + step.a + 3);
            reference.erase(reference.begin() + step.a);
            break;
        }
        case kReload: {
            C2Archive archive;
            archive.SetVersion(721);
            // The container is written to the archive and read back into itself, so the rewinds
            // have to come before the store and before the load respectively.
            archive.RewindForStore();
            ASSERT_TRUE(c.Serialize(archive, true));
            archive.RewindForLoad();
            ASSERT_TRUE(c.Serialize(archive, true));
            for (int32_t i = 0; i < c.m_nCount; ++i)
                reference[static_cast<size_t>(i)] = copied(i);
            break;
        }
        }
        ASSERT_EQ(static_cast<size_t>(c.m_nCount), reference.size());
        // All instances are compared after each step, not only the changed ones, so damage to a
        // neighbour is caught at the step that causes it.
        for (int32_t i = 0; i < c.m_nCount; ++i)
            ExpectSameBoxBits(c.GetShadowClipBox(i), reference[static_cast<size_t>(i)], i);
    }
    // The boxes set alone are not the shadow boxes.
    EXPECT_NE(c.m_pClipBoxes[4].GetCorner(0)->x, c.GetShadowClipBox(4).GetCorners()[0].x); // the fifth, set after the reload
}

TEST(C2ModelInstanceContainer, BoundsSetsAndScales)
{
    C2Model model;
    model.m_vBoxSize = D3DXVECTOR3(4.0f, 6.0f, 8.0f);
    C2ModelInstanceContainer& c = model.GetInstances();
    // Starts as zeros, so the ones checked next can only come from GetInstanceScale.
    float scale[3] = {};
    c.GetInstanceScale(0, scale);
    EXPECT_EQ(scale[0], 1.0f); // empty: (1, 1, 1)
    EXPECT_EQ(scale[2], 1.0f);

    AddNumbered(model, 3);
    int32_t state = 2;
    c.m_pOcclusionStates[1] = &state;
    const float center[3] = {1.0f, 1.0f, 1.0f};
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // A zero size selects the model's (4, 6, 8) and a null matrix the identity. About centre (1,
    // 1, 1) the x side starts at 1 - 2 = -1 and the z side ends at 1 + 4 = 5.
    model.SetInstanceBounds(1, center, zero, nullptr); // the model's size, the identity
    EXPECT_FLOAT_EQ(c.m_pClipBoxes[1].GetCorner(0)->x, -1.0f);
    EXPECT_FLOAT_EQ(c.m_pClipBoxes[1].GetCorner(7)->z, 5.0f);
    // The node found for the old box need not hold the new one, so setting bounds drops the link.
    EXPECT_EQ(c.m_pOcclusionStates[1], nullptr);
    // With three instances, index 3 is the first one out of range.
    model.SetInstanceBounds(3, center, zero, nullptr); // outside: nothing

    // Instance 1 already has id 1001 from AddNumbered. Their sets are 1 and 2, so the checks can
    // tell which of the two was changed.
    model.SetInstanceId(2, 1001u); // two instances share the id now
    model.SetInstanceSetById(1001u, 3); // without kept geometry copies: nothing
    EXPECT_EQ(model.GetInstanceSet(1), 1);
    model.m_bKeepGeometryCopies = 1;
    model.SetInstanceSetById(1001u, 3);
    EXPECT_EQ(model.GetInstanceSet(1), 3); // the first one only
    EXPECT_EQ(model.GetInstanceSet(2), 2);
    model.SetInstanceSetById(5u, 3); // no match: nothing

    model.SetInstanceIdByName(0, u"Tower");
    EXPECT_EQ(model.GetInstanceId(0), HashName(u"Tower"));
    // An index outside the container reads as id 0.
    EXPECT_EQ(model.GetInstanceId(7), 0u);

    c.GetInstanceScale(1, scale);
    EXPECT_EQ(scale[2], 2.0f);
}

TEST(C2ModelInstanceContainer, OctreeNodesHoldTheirInstancesDeepestFirst)
{
    // Two levels of halving give children of side 4 and leaves of side 2. In a child's index, bit
    // 0 selects the upper half in x, bit 1 in y and bit 2 in z: child 1 starts at (4, 0, 0), and
    // its child 2 spans (4, 2, 0) to (6, 4, 2).
    S2OctreeNode root(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(8, 8, 8), 2);
    ASSERT_EQ(root.m_nChildCount, 8);
    EXPECT_EQ(root.m_apChildren[7]->GetMin(), D3DXVECTOR3(4, 4, 4));
    EXPECT_EQ(root.m_apChildren[1]->m_apChildren[2]->GetMax(), D3DXVECTOR3(6, 4, 2));
    EXPECT_EQ(root.m_apChildren[1]->m_apChildren[2]->GetDepth(), 2);

    C2Model model;
    // With unit boxes, the instance at 1 spans 0.5 to 1.5 and fits the leaf from 0 to 2. The one
    // at x = 4 spans 3.5 to 4.5 and crosses the root's middle plane. The one at x = 20 lies beyond
    // the root's edge at 8.
    model.m_vBoxSize = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    const D3DXMATRIX inLeaf = InstanceTranslation(1.0f, 1.0f, 1.0f);   // inside leaf 0 of child 0
    const D3DXMATRIX across = InstanceTranslation(4.0f, 1.0f, 1.0f);   // across the middle: only the root holds it
    const D3DXMATRIX outside = InstanceTranslation(20.0f, 1.0f, 1.0f); // in no node
    for (const D3DXMATRIX* m : {&inLeaf, &across, &outside})
        model.AddInstance(0, m, -1, 0, nullptr, nullptr, 0, 1.0f);
    model.AttachToOctree(nullptr); // nothing
    model.AttachToOctree(&root);
    const C2ModelInstanceContainer& c = model.GetInstances();
    // The container stores the address of the node's state, not its value, so the tree has to
    // outlive any use of these pointers. Here root is declared before the model and so is
    // destroyed after it.
    EXPECT_EQ(c.m_pOcclusionStates[0], &root.m_apChildren[0]->m_apChildren[0]->m_nState);
    EXPECT_EQ(c.m_pOcclusionStates[1], &root.m_nState);
    EXPECT_EQ(c.m_pOcclusionStates[2], nullptr);

    S2OctreeNode leaf(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1), 0);
    EXPECT_EQ(leaf.m_nChildCount, 0); // depth limit 0: the root stays a leaf
}

class C2ModelInstanceEffectsTest : public MeshRecordTestBase
{
protected:
    void TearDown() override
    {
        // The models are locals of the test bodies and are already destroyed at this point. What
        // remains is state shared between tests, which is cleared so that no effect or model entry
        // carries over; the base class goes last.
        ClearModelGlobalMap();
        CEffectManager::DestroyInstance();
        MeshRecordTestBase::TearDown();
    }
};

TEST_F(C2ModelInstanceEffectsTest, AddingAnInstanceRespawnsEveryCopysEffectInstances)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    const uint16_t id = manager->AddEffect(new CEffect(), CEffect::kOwnerByName);
    C2Model model;
    // The effect is attached while the model has no instances, so the effect instances checked
    // below come from the AddInstance calls.
    model.AttachEffect(1, id);
    const uint32_t handle = model.m_EffectHandles.Get(1)[0];
    CEffect* effect = manager->FindEffect(id);
    const D3DXMATRIX m = InstanceTranslation(3.0f, 0.0f, 0.0f);
    model.AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    const uint16_t before = model.GetInstances().m_pEffectInstances[0];
    // The checks below compare ids with this one, so there has to be a real effect instance first;
    // 0 would mean that nothing was spawned.
    ASSERT_NE(before, 0);
    model.AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    const C2ModelInstanceContainer& c = model.GetInstances();
    // Every copy's instance was removed and spawned again: two instances, not three, ids from the start.
    EXPECT_EQ(effect->GetInstanceCount(static_cast<uint16_t>(handle & 0xFFFF)), 2);
    EXPECT_EQ(c.m_pEffectInstances[0], before);
    EXPECT_EQ(c.m_pEffectInstances[1], before + 1);
    D3DXMATRIX placed;
    effect->GetInstanceTransform(static_cast<uint16_t>(handle & 0xFFFF), c.m_pEffectInstances[1], placed);
    EXPECT_EQ(placed._41, 3.0f); // placed at its copy
}

TEST_F(C2ModelInstanceEffectsTest, ReloadMeshesKeepsInstancesAndEntitiesAndResetsTheirClipBoxes)
{
    using namespace ModelFileTest;
    SModelSpec spec;
    MeshRecordTest::SMeshSpec mesh;
    MeshRecordTest::SLODSpec lod;
    lod.vertexCount = 3;
    lod.triangleCount = 1;
    lod.subsets.push_back({0, 0, 1, 0, 3});
    mesh.lods.push_back(lod);
    mesh.materials.push_back({u"m", {}});
    spec.main.meshes.push_back(mesh);
    // The file's box is 2 wide in x about 0, so an instance at x = 10 should span 9 to 11 after
    // the reload.
    spec.boxCenter[0] = 0.0f;
    spec.boxSize[0] = 2.0f;
    ASSERT_TRUE(WriteModelFile(Path(u"Crate.QZM"), 721, spec)) << GetMeshRecordError();
    C2Model model;
    ASSERT_EQ(model.Load(Path(u"Crate.QZM")), 0) << GetMeshRecordError();
    const D3DXMATRIX m = InstanceTranslation(10.0f, 0.0f, 0.0f);
    model.AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    C2ModelEntity entity(5);
    entity.Initialise(&model);
    model.AddEntity(&entity);
    C2ModelInstanceContainer& c = model.GetInstances();
    // All corners now sit at the origin, so the values 9 and 11 below can only come from a box
    // rebuilt during the reload.
    c.m_pClipBoxes[0].SetBox(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0.0f, nullptr); // stale
    ASSERT_EQ(model.ReloadMeshes(Path(u"Crate.QZM")), 0);
    ASSERT_NE(model.GetMeshGroup(), nullptr);
    EXPECT_EQ(c.m_nCount, 1);
    EXPECT_EQ(model.GetEntities().GetCount(), 1);
    EXPECT_FLOAT_EQ(c.m_pClipBoxes[0].GetCorner(0)->x, 9.0f);
    EXPECT_FLOAT_EQ(c.m_pClipBoxes[0].GetCorner(7)->x, 11.0f);

    // The instances go as well as the mesh group, so after an error the caller has to load the
    // model and add its instances again.
    EXPECT_NE(model.ReloadMeshes(Path(u"Missing.QZM")), 0); // a failed reload releases the model
    EXPECT_EQ(model.GetMeshGroup(), nullptr);
    EXPECT_EQ(c.m_nCount, 0);
}
