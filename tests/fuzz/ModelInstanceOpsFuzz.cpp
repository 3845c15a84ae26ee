// A model's instance container under random sequences of operations: single,
// copied, bulk and in-place adds, removals with repeated and outside indices, bounds
// changes, octree links, growth (also refused), stores and loads (also cut
// and corrupt ones), id and set writes, and the update bracket that empties
// it. A plain model of every instance is kept beside it; after each
// operation every array of every instance must match the model, the main
// box must be the one the model says, the shadow box the copy made when the
// instance was added or loaded (kept when the main box changed alone), and
// every occlusion link null or into the live octree at the node the main box
// finds.
#include "foundation/A2Array.h"
#include "foundation/C2Archive.h"
#include "platform/D3DXMath.h"
#include "render/deferred/ClipFrustum.h"
#include "render/environment/S2OctreeNode.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/ModelLevelVersions.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/support/FuzzUntraced.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

namespace
{
// Sizes that keep one input to milliseconds; the container itself has no such limits.
constexpr int32_t kOpsMaxInstances = 600;
constexpr int32_t kOpsMaxBulk = 40;
constexpr int32_t kOpsMaxSteps = 64;

class COpsBytes
{
public:
    COpsBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint8_t Byte()
    {
        return m_at < m_size ? m_data[m_at++] : 0;
    }
    int32_t Small(int32_t below) { return below > 0 ? Byte() % below : 0; }
    // A float from a table of plain values, or (rarely) four raw bytes, so that
    // NaN and infinities reach the boxes too.
    float Value()
    {
        static constexpr float kPlain[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -3.5f, 10.0f, 100.0f, -250.0f, 1e4f};
        const uint8_t pick = Byte();
        if (pick < 240)
            return kPlain[pick % std::size(kPlain)] + static_cast<float>(pick / std::size(kPlain));
        float raw = 0.0f;
        for (size_t b = 0; b < 4; ++b)
            reinterpret_cast<uint8_t*>(&raw)[b] = Byte();
        return raw;
    }
    D3DXMATRIX Matrix()
    {
        D3DXMATRIX m;
        switch (Small(3))
        {
        case 0:
            D3DXMatrixTranslation(&m, Value(), Value(), Value());
            break;
        case 1:
            D3DXMatrixRotationYawPitchRoll(&m, Value(), Value(), Value());
            m._41 = Value();
            m._42 = Value();
            break;
        default:
            for (int32_t r = 0; r < 4; ++r)
                for (int32_t c = 0; c < 4; ++c)
                    m.m[r][c] = Value();
        }
        return m;
    }
    // Up to `count` raw bytes from the input, for a load to meet as they are.
    std::vector<uint8_t> Raw(size_t count)
    {
        const size_t taken = std::min(count, m_size - std::min(m_at, m_size));
        std::vector<uint8_t> bytes(m_data + m_at, m_data + m_at + taken);
        m_at += taken;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// What one instance must hold.
struct SOpsInstance
{
    D3DXMATRIX matrix;
    float position[3] = {};
    float scale[3] = {};
    int32_t group = 0;
    int32_t animation = -1;
    int32_t frame = 0;
    int32_t set = 0;
    float value = 0.0f;
    uint32_t id = 0;
    uint16_t effect = 0;
    C2ClipBox box;
    C2ClipBox shadow;
    const int32_t* occlusion = nullptr;
};

// Names the rule that broke, so that a finding says what it found.
[[noreturn]] void OpsFail(const char* rule)
{
    std::fprintf(stderr, "model instance ops: %s\n", rule);
    std::abort();
}

// Bit patterns compared a float at a time: memcmp's hook would hand the fuzzer
// features for every call.
FUZZ_UNTRACED bool OpsSameBits(const float* a, const float* b, size_t count)
{
    uint32_t differ = 0;
    for (size_t i = 0; i < count; ++i)
        differ |= std::bit_cast<uint32_t>(a[i]) ^ std::bit_cast<uint32_t>(b[i]);
    return differ == 0;
}

// Floats of a box: the same bits, or both not a number (the bulk adds' vector
// min and max and the single add's compares may give a NaN another sign).
FUZZ_UNTRACED bool OpsSameFloats(const float* a, const float* b, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i]) && !(a[i] != a[i] && b[i] != b[i]))
            return false;
    return true;
}

FUZZ_UNTRACED bool OpsSameVectors(const D3DXVECTOR3* a, const D3DXVECTOR3* b, size_t count)
{
    return OpsSameFloats(&a->x, &b->x, 3 * count);
}

FUZZ_UNTRACED bool OpsSameBox(const C2ClipBox& a, const C2ClipBox& b)
{
    const float ra[2] = {a.GetRadiusSquared(), a.GetHalfDiagonalSquared()};
    const float rb[2] = {b.GetRadiusSquared(), b.GetHalfDiagonalSquared()};
    return a.GetKind() == b.GetKind() && OpsSameVectors(a.GetCorners(), b.GetCorners(), 8) &&
           OpsSameVectors(a.GetExtent(), b.GetExtent(), 1) && OpsSameVectors(a.GetShapeData(), b.GetShapeData(), 1) &&
           OpsSameVectors(a.GetCenterCopy(), b.GetCenterCopy(), 1) &&
           OpsSameVectors(a.GetExtentCopy(), b.GetExtentCopy(), 1) && OpsSameFloats(ra, rb, 2);
}

class CInstanceOpsRun
{
public:
    explicit CInstanceOpsRun(COpsBytes& in)
        : m_in(in), m_octree(std::make_unique<S2OctreeNode>(D3DXVECTOR3(-400.0f, -400.0f, -400.0f),
                                                            D3DXVECTOR3(400.0f, 400.0f, 400.0f), 2))
    {
        m_model.m_vBoxCenter = D3DXVECTOR3(in.Value(), in.Value(), in.Value());
        m_model.m_vBoxSize = D3DXVECTOR3(in.Value(), in.Value(), in.Value());
        if (in.Small(2))
            m_model.m_nModelKind = C2Model::kModelKindInstancedSkinned;
        CollectNodes(m_octree.get());
    }

    void Step()
    {
        switch (m_in.Small(14))
        {
        case 0:
            AddOne(false);
            break;
        case 1:
            AddOne(true);
            break;
        case 2:
            AddBulk(false);
            break;
        case 3:
            AddBulk(true);
            break;
        case 4:
            Remove();
            break;
        case 5:
            Bounds();
            break;
        case 6:
            Link();
            break;
        case 7:
            Grow();
            break;
        case 8:
            StoreAndLoad();
            break;
        case 9:
            LoadRaw();
            break;
        case 10:
            Ids();
            break;
        case 11:
            UpdateBracket();
            break;
        case 12:
            AddInPlace();
            break;
        default:
            ClearOrDestroy();
        }
        Check();
    }

private:
    C2ModelInstanceContainer& Container() { return m_model.GetInstances(); }
    int32_t Count() { return Container().m_nCount; }
    int32_t PickIndex()
    {
        // Mostly a live index; sometimes one past the end or negative.
        const int32_t n = Count();
        const uint8_t pick = m_in.Byte();
        if (pick >= 250 || n == 0)
            return pick % 3 == 0 ? -1 : n + pick % 3;
        return pick % n;
    }

    void CollectNodes(S2OctreeNode* node)
    {
        m_nodes.push_back(node);
        for (int32_t k = 0; k < node->m_nChildCount; ++k)
            CollectNodes(node->m_apChildren[k]);
    }

    void OwnerBox(D3DXVECTOR3& center, D3DXVECTOR3& size) const
    {
        center = m_model.m_vBoxCenter;
        size = m_model.m_vBoxSize;
        if (m_model.m_nModelKind == C2Model::kModelKindInstancedSkinned)
            size = D3DXVECTOR3(2.0f * size.x, 2.0f * size.y, 4.0f * size.z);
    }

    // A new instance's model: its main box from the owner's, the shadow box its copy.
    SOpsInstance Placed(const D3DXMATRIX& matrix) const
    {
        SOpsInstance made;
        made.matrix = matrix;
        D3DXVECTOR3 center, size;
        OwnerBox(center, size);
        made.box.SetBox(center, size, 0.0f, &made.matrix);
        made.shadow.SetCornersOf(made.box);
        return made;
    }

    void AddOne(bool copyOfLive)
    {
        if (Count() >= kOpsMaxInstances)
            return;
        const C2ModelInstanceContainer& c = Container();
        D3DXMATRIX matrix = m_in.Matrix();
        float position[3] = {m_in.Value(), m_in.Value(), m_in.Value()};
        float scale[3] = {m_in.Value(), m_in.Value(), m_in.Value()};
        const D3DXMATRIX* matrixArg = m_in.Small(4) ? &matrix : nullptr;
        const float* positionArg = m_in.Small(2) ? position : nullptr;
        const float* scaleArg = m_in.Small(2) ? scale : nullptr;
        // A copy of a live instance hands the add pointers into the container's own
        // arrays, which the add may grow (and so move) before it reads them.
        if (copyOfLive && Count() > 0)
        {
            const int32_t from = m_in.Small(Count());
            matrixArg = &c.m_pWorldMatrices[from];
            positionArg = c.m_pPositions[from];
            scaleArg = c.m_pScales[from];
        }
        SOpsInstance made;
        if (matrixArg)
            made = Placed(*matrixArg);
        else
        {
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            made = Placed(identity);
        }
        if (positionArg)
            std::memcpy(made.position, positionArg, sizeof made.position);
        if (scaleArg)
            std::memcpy(made.scale, scaleArg, sizeof made.scale);
        made.group = m_in.Small(16) - 1;
        made.set = m_in.Small(5);
        made.value = m_in.Value();
        const bool animated = m_in.Small(2) != 0;
        made.animation = animated ? m_in.Small(8) : -1;
        made.frame = animated ? m_in.Small(100) : 0;
        // A slot never written keeps what Grow cleared it to: position and scale 0.
        if (!positionArg && Count() < c.m_nCapacity)
            std::memcpy(made.position, c.m_pPositions[Count()], sizeof made.position);
        if (!scaleArg && Count() < c.m_nCapacity)
            std::memcpy(made.scale, c.m_pScales[Count()], sizeof made.scale);
        const int32_t index = m_model.AddInstance(made.group, matrixArg, made.animation, made.frame, positionArg,
                                                  scaleArg, made.set, made.value);
        if (index != static_cast<int32_t>(m_ref.size()))
            OpsFail("an add answered another index than the count");
        m_ref.push_back(made);
    }

    void AddBulk(bool fromLive)
    {
        const int32_t count = m_in.Small(kOpsMaxBulk + 1);
        if (Count() + count > kOpsMaxInstances)
            return;
        const C2ModelInstanceContainer& c = Container();
        std::vector<D3DXMATRIX> matrices;
        std::vector<float> scales;
        for (int32_t i = 0; i < count; ++i)
        {
            matrices.push_back(m_in.Matrix());
            scales.insert(scales.end(), {m_in.Value(), m_in.Value(), m_in.Value()});
        }
        const bool withScales = m_in.Small(2) != 0;
        const int32_t group = m_in.Small(15), set = m_in.Small(4);
        const float value = m_in.Value();
        // From live instances: the container's own matrices and scales as the source.
        const D3DXMATRIX* source = matrices.data();
        const float* scaleSource = withScales ? scales.data() : nullptr;
        if (fromLive && count > 0 && count <= Count())
        {
            const int32_t from = m_in.Small(Count() - count + 1);
            source = &c.m_pWorldMatrices[from];
            scaleSource = withScales ? c.m_pScales[from] : nullptr;
        }
        const int32_t first = Count();
        std::vector<SOpsInstance> made;
        for (int32_t i = 0; i < count; ++i)
        {
            SOpsInstance one = Placed(source[i]);
            if (scaleSource)
                std::memcpy(one.scale, scaleSource + 3 * static_cast<size_t>(i), sizeof one.scale);
            else if (first + i < c.m_nCapacity)
                std::memcpy(one.scale, c.m_pScales[first + i], sizeof one.scale);
            if (first + i < c.m_nCapacity)
                std::memcpy(one.position, c.m_pPositions[first + i], sizeof one.position);
            one.group = group;
            one.set = set;
            one.value = value;
            made.push_back(one);
        }
        if (m_model.AddStaticInstances(group, source, scaleSource, count, set, value) != first)
            OpsFail("a bulk add answered another first index");
        m_ref.insert(m_ref.end(), made.begin(), made.end());
    }

    // The in-place bulk add: the fill writes each run's matrices and sizes into
    // the slots; some fills copy them from the first instance, which the add
    // does not move while it fills.
    struct SInPlaceFill
    {
        CInstanceOpsRun* run;
        const std::vector<SOpsInstance>* made;
        bool fromFirst;
    };

    static void FillInPlace(void* context, int32_t begin, int32_t end, D3DXMATRIX* matrices, float (*scales)[3])
    {
        const auto* fill = static_cast<const SInPlaceFill*>(context);
        const C2ModelInstanceContainer& c = fill->run->Container();
        for (int32_t i = begin; i < end; ++i)
        {
            const SOpsInstance& one = (*fill->made)[static_cast<size_t>(i)];
            matrices[i - begin] = fill->fromFirst ? c.m_pWorldMatrices[0] : one.matrix;
            std::memcpy(scales[i - begin], fill->fromFirst ? c.m_pScales[0] : one.scale, sizeof(float[3]));
        }
    }

    void AddInPlace()
    {
        // Past one run of the add (128) now and then.
        const int32_t count = m_in.Small(8) == 0 ? 130 + m_in.Small(80) : m_in.Small(kOpsMaxBulk + 1);
        if (Count() + count > kOpsMaxInstances)
            return;
        const C2ModelInstanceContainer& c = Container();
        const bool fromFirst = Count() > 0 && m_in.Small(3) == 0;
        const int32_t group = m_in.Small(15), set = m_in.Small(4);
        const float value = m_in.Value();
        const int32_t first = Count();
        std::vector<SOpsInstance> made;
        for (int32_t i = 0; i < count; ++i)
        {
            const D3DXMATRIX matrix = fromFirst ? c.m_pWorldMatrices[0] : m_in.Matrix();
            SOpsInstance one = Placed(matrix);
            if (fromFirst)
                std::memcpy(one.scale, c.m_pScales[0], sizeof one.scale);
            else
                for (float& v : one.scale)
                    v = m_in.Value();
            if (first + i < c.m_nCapacity)
                std::memcpy(one.position, c.m_pPositions[first + i], sizeof one.position);
            one.group = group;
            one.set = set;
            one.value = value;
            made.push_back(one);
        }
        SInPlaceFill fill{this, &made, fromFirst};
        if (m_model.AddStaticInstancesInPlace(group, count, set, value, &FillInPlace, &fill) != first)
            OpsFail("an in-place add answered another first index");
        m_ref.insert(m_ref.end(), made.begin(), made.end());
    }

    void Remove()
    {
        A2Array<int> indices;
        const int32_t count = m_in.Small(6);
        std::vector<bool> gone(m_ref.size(), false);
        for (int32_t k = 0; k < count; ++k)
        {
            const int32_t index = PickIndex();
            indices.Add(index);
            if (index >= 0 && static_cast<size_t>(index) < m_ref.size())
                gone[static_cast<size_t>(index)] = true;
        }
        m_model.RemoveInstances(indices);
        std::vector<SOpsInstance> kept;
        for (size_t i = 0; i < m_ref.size(); ++i)
            if (!gone[i])
                kept.push_back(m_ref[i]);
        m_ref.swap(kept);
    }

    void Bounds()
    {
        const int32_t index = PickIndex();
        float center[3] = {m_in.Value(), m_in.Value(), m_in.Value()};
        float size[3] = {m_in.Value(), m_in.Value(), m_in.Value()};
        const uint8_t form = m_in.Byte();
        if (form & 1)
            std::memset(size, 0, sizeof size); // the model's size
        D3DXMATRIX matrix = m_in.Matrix();
        const D3DXMATRIX* matrixArg = form & 2 ? &matrix : nullptr;
        m_model.SetInstanceBounds(index, form & 4 ? nullptr : center, size, matrixArg);
        if (index < 0 || static_cast<size_t>(index) >= m_ref.size())
            return;
        SOpsInstance& one = m_ref[static_cast<size_t>(index)];
        D3DXVECTOR3 c = form & 4 ? m_model.m_vBoxCenter : D3DXVECTOR3(center[0], center[1], center[2]);
        D3DXVECTOR3 s(size[0], size[1], size[2]);
        if (s.x == 0.0f && s.y == 0.0f && s.z == 0.0f)
            s = m_model.m_vBoxSize;
        D3DXMATRIX placement;
        if (matrixArg)
            placement = *matrixArg;
        else
            D3DXMatrixIdentity(&placement);
        one.box.SetBox(c, s, 0.0f, &placement);
        one.occlusion = nullptr;
    }

    void Link()
    {
        m_model.AttachToOctree(m_octree.get());
        for (SOpsInstance& one : m_ref)
            if (S2OctreeNode* node = m_octree->FindFirst(one.box))
                one.occlusion = &node->m_nState;
    }

    void Grow()
    {
        C2ModelInstanceContainer& c = Container();
        const int32_t before = c.m_nCapacity;
        // Deltas that grow, that do nothing, and two too large to be made at all
        // (refused before anything is allocated).
        static constexpr int32_t kHuge = INT32_MAX / 64 + 1;
        static constexpr int32_t kDeltas[] = {1, 7, 64, 0, -5, INT32_MAX, kHuge};
        const int32_t delta = kDeltas[m_in.Small(static_cast<int32_t>(std::size(kDeltas)))];
        if (delta < kHuge && before + int64_t{delta} > 2 * kOpsMaxInstances)
            return;
        bool refused = false;
        try
        {
            c.Grow(delta);
        }
        catch (const std::bad_alloc&)
        {
            refused = true;
        }
        if (refused != (delta >= kHuge))
            OpsFail("a growth refused or made against its size");
        const int32_t expected = refused || delta <= 0 ? before : before + delta;
        if (c.m_nCapacity != expected)
            OpsFail("a growth left another capacity");
    }

    uint32_t PickVersion()
    {
        using namespace ModelLevelVersion;
        const uint32_t versions[] = {C2Archive::CurrentVersion, kObsoleteArraysGone - 1, kWideInstanceIds - 1,
                                     kEffectInstances - 1, kInstanceIds - 1};
        return versions[m_in.Small(static_cast<int32_t>(std::size(versions)))];
    }

    // What a load makes of an instance: the stored arrays, the rest as new.
    void AsLoaded(SOpsInstance& one, uint32_t version, bool fromRecord)
    {
        using namespace ModelLevelVersion;
        if (fromRecord)
        {
            if (version < kInstanceIds)
                one.id = 0;
            else if (version < kWideInstanceIds)
                one.id &= 0xFF;
            if (version < kEffectInstances)
                one.effect = 0;
        }
        one.matrix._44 = 1.0f;
        one.animation = -1;
        one.set = 0;
        one.value = 1.0f;
        D3DXVECTOR3 center, size;
        OwnerBox(center, size);
        one.box.SetBox(center, size, 0.0f, &one.matrix);
        one.shadow.SetCornersOf(one.box);
        one.occlusion = nullptr;
    }

    void StoreAndLoad()
    {
        const uint32_t version = PickVersion();
        C2Archive archive;
        archive.RewindForStore();
        archive.SetVersion(version);
        if (!Container().Serialize(archive, true))
            OpsFail("a store failed");
        // A cut store meets the load as a corrupt record.
        const uint32_t cut = m_in.Small(4) == 0 ? 1 + m_in.Small(40) : 0;
        uint8_t* stored = nullptr;
        uint32_t bytes = 0;
        archive.GetBuffer(&stored, &bytes);
        std::vector<uint8_t> copy(stored, stored + bytes);
        if (cut > 0 && cut <= copy.size())
            copy.resize(copy.size() - cut);
        else if (cut > 0)
            copy.clear();
        C2Archive load;
        OpenForLoad(load, copy.data(), copy.size(), version);
        const bool loaded = Container().Serialize(load, true);
        if (loaded != (copy.size() == bytes) || load.HasOverrun() == loaded)
        {
            OpsFail("a load of a whole or cut store answered wrongly");
        }
        if (!loaded)
        {
            m_ref.clear();
            return;
        }
        for (SOpsInstance& one : m_ref)
            AsLoaded(one, version, true);
    }

    // A record from the input as it comes: refused (and the container left
    // empty) or taken, its stored arrays read back by the model.
    void LoadRaw()
    {
        const uint32_t version = PickVersion();
        std::vector<uint8_t> record;
        const int32_t count = m_in.Small(6);
        record.insert(record.end(), {static_cast<uint8_t>(count), 0, 0, 0});
        const std::vector<uint8_t> body = m_in.Raw(static_cast<size_t>(m_in.Small(4) == 0 ? 700 : 120 * count));
        record.insert(record.end(), body.begin(), body.end());
        C2Archive load;
        OpenForLoad(load, record.data(), record.size(), version);
        if (!Container().Serialize(load, true))
        {
            if (!load.HasOverrun() || Count() != 0)
                OpsFail("a refused load left instances or no overrun");
            m_ref.clear();
            return;
        }
        const C2ModelInstanceContainer& c = Container();
        if (Count() != count)
            OpsFail("a load took another count than its record");
        m_ref.assign(static_cast<size_t>(count), SOpsInstance());
        for (int32_t i = 0; i < count; ++i)
        {
            SOpsInstance& one = m_ref[static_cast<size_t>(i)];
            // The stored arrays are the record's: taken from the container, all else as a load leaves it.
            one.matrix = c.m_pWorldMatrices[i];
            std::memcpy(one.position, c.m_pPositions[i], sizeof one.position);
            std::memcpy(one.scale, c.m_pScales[i], sizeof one.scale);
            one.group = c.m_pGroups[i];
            one.frame = c.m_pFrames[i];
            one.id = c.m_pIDs[i];
            one.effect = c.m_pEffectInstances[i];
            AsLoaded(one, version, false);
        }
    }

    void Ids()
    {
        const int32_t index = PickIndex();
        const uint32_t id = m_in.Small(4) == 0 ? 0u : 1000u + static_cast<uint32_t>(m_in.Small(8));
        const int32_t set = m_in.Small(5);
        m_model.SetInstanceId(index, id);
        m_model.SetInstanceSet(index, set);
        if (index >= 0 && static_cast<size_t>(index) < m_ref.size())
        {
            m_ref[static_cast<size_t>(index)].id = id;
            m_ref[static_cast<size_t>(index)].set = set;
        }
        if (m_model.GetInstanceId(index) != (index >= 0 && static_cast<size_t>(index) < m_ref.size() ? id : 0u))
            OpsFail("an id read back as another");
    }

    // The update bracket forgets the instances under the lock, and its holder
    // adds through the container itself (the model's adds take the lock).
    void UpdateBracket()
    {
        m_model.BeginInstanceUpdate();
        m_ref.clear();
        const int32_t count = m_in.Small(4);
        for (int32_t i = 0; i < count; ++i)
        {
            const D3DXMATRIX matrix = m_in.Matrix();
            SOpsInstance made = Placed(matrix);
            if (Count() < Container().m_nCapacity)
                std::memcpy(made.position, Container().m_pPositions[Count()], sizeof made.position);
            if (Count() < Container().m_nCapacity)
                std::memcpy(made.scale, Container().m_pScales[Count()], sizeof made.scale);
            Container().AddStatic(0, &matrix, nullptr, nullptr, 0, 1.0f);
            made.value = 1.0f;
            m_ref.push_back(made);
        }
        m_model.EndInstanceUpdate();
    }

    void ClearOrDestroy()
    {
        if (m_in.Small(2))
            m_model.ClearInstances();
        else
        {
            m_model.DestroyInstances();
            const C2ModelInstanceContainer& c = Container();
            if (c.m_nCapacity != 0 || c.m_pWorldMatrices || c.m_pClipBoxes || c.m_pShadowClipBoxes ||
                c.m_pShadowClipBoxShared || c.m_pExtraData)
                OpsFail("a destroyed container kept arrays");
        }
        m_ref.clear();
    }

    FUZZ_UNTRACED bool InOctree(const int32_t* state) const
    {
        for (const S2OctreeNode* node : m_nodes)
            if (state == &node->m_nState)
                return true;
        return false;
    }

    FUZZ_UNTRACED void Check()
    {
        const C2ModelInstanceContainer& c = Container();
        if (c.m_nCount < 0 || c.m_nCount > c.m_nCapacity || static_cast<size_t>(c.m_nCount) != m_ref.size())
            OpsFail("the count left the capacity or the model");
        if (c.m_nCapacity > 0 && (!c.m_pWorldMatrices || !c.m_pClipBoxes || !c.m_pShadowClipBoxes ||
                                  !c.m_pShadowClipBoxShared || !c.m_pOcclusionStates))
            OpsFail("a container with capacity lacks an array");
        if (reinterpret_cast<uintptr_t>(c.m_pWorldMatrices) % 16 != 0)
            OpsFail("the matrices are not 16-byte aligned");
        for (int32_t i = 0; i < c.m_nCount; ++i)
        {
            const SOpsInstance& one = m_ref[static_cast<size_t>(i)];
            if (!OpsSameBits(&c.m_pWorldMatrices[i]._11, &one.matrix._11, 16) ||
                !OpsSameBits(c.m_pPositions[i], one.position, 3) || !OpsSameBits(c.m_pScales[i], one.scale, 3) ||
                c.m_pGroups[i] != one.group ||
                c.m_pAnimations[i] != one.animation || c.m_pFrames[i] != one.frame || c.m_pSets[i] != one.set ||
                !OpsSameBits(&c.m_pInstanceValues[i], &one.value, 1) || c.m_pIDs[i] != one.id ||
                c.m_pEffectInstances[i] != one.effect ||
                c.m_pVisible[i] != 1 || c.m_pShadowVisible[i] != 1)
                OpsFail("an instance array differs from the model");
            if (!OpsSameBox(c.m_pClipBoxes[i], one.box) || !OpsSameBox(c.GetShadowClipBox(i), one.shadow))
                OpsFail("a main or shadow box differs from the model");
            // The flag says whether the boxes are one: a shared shadow box is the main box.
            if (c.m_pShadowClipBoxShared[i] > 1)
                OpsFail("a shadow-box flag is neither 0 nor 1");
            if (c.m_pOcclusionStates[i] != one.occlusion || (one.occlusion && !InOctree(one.occlusion)))
                OpsFail("an occlusion link is not the model's or not into the octree");
        }
    }

    COpsBytes& m_in;
    // Made before the model and so freed after it: the model's links point into it.
    std::unique_ptr<S2OctreeNode> m_octree;
    std::vector<const S2OctreeNode*> m_nodes;
    C2Model m_model;
    std::vector<SOpsInstance> m_ref;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    COpsBytes in(data, size);
    {
        CInstanceOpsRun run(in);
        for (int32_t step = 0; step < kOpsMaxSteps && !in.Empty(); ++step)
            run.Step();
    }
    // Loads enter named instances in the process-wide mask table: nothing is carried to the next input.
    ClearModelGlobalMap();
    return 0;
}
