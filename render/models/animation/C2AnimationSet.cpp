/*
 * Keeps the baked animation of a model: clip entries, one shared block of bone matrices, bone-name
 * hashes and a table of per-frame boxes. Load checks the record step by step, converts or copies
 * the matrices into the block and applies the text beside the model last; Store writes the same
 * fields in the same order. The samplers build a view over this memory and rely on the shared
 * sampling functions for frame choice and bounds. Trimming and key edits change the block in
 * place, so entry rows, block size and boxes have to follow.
 */
#include "render/models/animation/C2AnimationSet.h"

#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/TransformMath.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/animation/AnimationSampling.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/MeshRecordError.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
// Bone counts come from files; a frame tree names far fewer bones, and every
// version allocates one hash per bone before any byte of them is read.
constexpr int32_t kMaxBoneCount = 65535;
// Smallest stored entry: first row, length, frame count, one event word,
// type, hash and an empty name's length.
constexpr uint64_t kMinEntryBytes = 28;

// The view only borrows the set's memory, so it is built anew for each call and must not outlive a
// change to the entries, block or boxes.
SAnimationDataView ViewOf(const C2AnimationSet& set)
{
    SAnimationDataView view;
    view.pEntries = &set.m_entries;
    view.nBoneCount = set.m_nBoneCount;
    view.pBlock = set.m_pBoneMatrixBlock;
    view.nBlockSize = set.m_nBlockSize;
    view.bHalf = set.m_bHalfFloats != 0;
    view.pBoxes = set.m_pFrameBoxes;
    view.nBoxSize = set.m_nFrameBoxSize;
    return view;
}

// The first frame of the tree (a frame before its children) that carries the bone.
const S2MeshGroupFrame* FindBoneFrame(const S2MeshGroupFrame& frame, int32_t bone)
{
    if (frame.m_nBone == bone)
        return &frame;
    for (const S2MeshGroupFrame& child : frame.m_aChildren)
        if (const S2MeshGroupFrame* found = FindBoneFrame(child, bone))
            return found;
    return nullptr;
}

// Level 0 of the oldest files' picture; a height of 0 when it has none.
platform::D3DSURFACE_DESC PictureLevel(CGFXTexture2D& picture)
{
    platform::D3DSURFACE_DESC level;
    if (!picture.GetTexture() || picture.GetTexture()->GetLevelDesc(0, &level) != platform::D3D_OK)
        level.Height = 0;
    return level;
}

// GetFrameBox returns this when a clip has no box in the table, so its callers never get null.
constexpr float kDefaultFrameBox[6] = {0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 10.0f};
} // namespace

C2AnimationSet::~C2AnimationSet()
{
    Clear();
}

void C2AnimationSet::Create(C2AnimationSet** out)
{
    if (out)
        *out = new C2AnimationSet();
}

void C2AnimationSet::Release()
{
    if (--m_nRefCount <= 0)
        delete this;
}

void C2AnimationSet::Clear()
{
    m_entries.Clear();
    delete m_pLegacyTexture;
    // Nulled and zeroed at once, because Clear runs again at every load, after a failed one and in
    // the destructor.
    m_pLegacyTexture = nullptr;
    delete[] m_pBoneMatrixBlock;
    m_pBoneMatrixBlock = nullptr;
    delete[] m_pBoneNameHashes;
    m_pBoneNameHashes = nullptr;
    delete[] m_pFrameBoxes;
    m_pFrameBoxes = nullptr;
    m_nTextureSide = 0;
    m_nBlockSize = 0;
    m_nFrameBoxSize = 0;
    m_bHalfFloats = 0;
}

int32_t C2AnimationSet::TextureSideForBlockSize(int32_t size)
{
    // A texel is 16 bytes in float form. 48000 bytes are 3000 texels, and the side grows 16, 32,
    // 48, 64 until its square, 4096, holds them.
    const int64_t texels = size > 0 ? size / 16 : 0;
    int64_t side = 16;
    while (side * side < texels)
        side += 16;
    return static_cast<int32_t>(side);
}

bool C2AnimationSet::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        Store(archive);
        return true;
    }
    if (Load(archive))
        return true;
    Clear();
    archive.SetOverrun();
    return false;
}

void C2AnimationSet::Store(C2Archive& archive)
{
    // Order and version tests mirror Load. A field added or moved here has to move there too, or
    // each later field is read from the wrong offset.
    const uint32_t version = archive.GetVersion();
    if (version < kVersionNoLegacyTexture)
    {
        std::vector<uint8_t> image;
        if (m_pLegacyTexture)
            m_pLegacyTexture->SaveToDDSMemory(image);
        archive.WriteInt32(static_cast<int32_t>(image.size()));
        if (!image.empty())
            archive.Write(image.data(), static_cast<uint32_t>(image.size()));
        archive.WriteInt32(m_nTextureSide);
    }
    archive.WriteInt32(m_entries.GetCount());
    for (S2AnimationEntry& entry : m_entries)
        entry.Serialize(archive);
    archive.WriteInt32(m_nBoneCount);
    if (version >= kVersionBoneMatrixBlock)
    {
        const int32_t size = m_pBoneMatrixBlock ? std::max(m_nBlockSize, 0) : 0;
        if (m_bHalfFloats)
        {
            // Files hold floats; the halves are widened for storing.
            const uint32_t halves = static_cast<uint32_t>(size) / 2;
            std::vector<float> floats(halves);
            if (halves)
                D3DXFloat16To32Array(floats.data(), reinterpret_cast<const uint16_t*>(m_pBoneMatrixBlock), halves);
            // Load halves this size again: 2400 bytes of halves are 1200 values, written as 4800
            // bytes of floats.
            archive.WriteInt32(static_cast<int32_t>(halves * 4));
            if (halves)
                archive.Write(floats.data(), halves * 4);
        }
        else
        {
            archive.WriteInt32(size);
            if (size)
                archive.Write(m_pBoneMatrixBlock, static_cast<uint32_t>(size));
        }
    }
    if (version >= kVersionBoneNameHashes)
    {
        // The table has no size of its own in the file; Load reads one hash per bone, so zeros are
        // written when none are held.
        for (int32_t b = 0; b < m_nBoneCount; ++b)
            archive.WriteInt32(m_pBoneNameHashes ? m_pBoneNameHashes[b] : 0);
    }
    if (version >= kVersionFrameBoxes)
    {
        const int32_t size = m_pFrameBoxes ? std::max(m_nFrameBoxSize, 0) : 0;
        archive.WriteInt32(size);
        if (size)
            archive.Write(m_pFrameBoxes, static_cast<uint32_t>(size));
    }
    const C2String path = GetConfigPath(archive);
    if (path.GetLength() > 0)
        SaveConfig(path);
}

bool C2AnimationSet::Load(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    Clear();
    if (version < kVersionNoLegacyTexture)
    {
        int32_t imageSize = 0;
        archive.ReadInt32(imageSize);
        // Compared with the bytes left before the vector is sized, so a damaged length cannot
        // cause a huge allocation.
        if (archive.HasOverrun() || !archive.CanRead(imageSize, 1))
            return FailMeshRecord(archive, "animation set", "legacy texture larger than the record");
        std::vector<uint8_t> image(static_cast<size_t>(imageSize));
        if (imageSize)
            archive.Read(image.data(), static_cast<uint32_t>(imageSize));
        // Without a device the image is read past and no texture is made; a set from before the
        // matrix block then has no block either.
        CDevice* device = GetDevice();
        if (device && imageSize)
        {
            // Lockable: the oldest files take their block from its level 0.
            CGFXTexture2DLockable* texture = nullptr;
            if (device->CreateLockableTextureFromMemory(image.data(), static_cast<uint32_t>(imageSize), &texture, true,
                                                        false) >= 0)
                m_pLegacyTexture = texture;
            else
                delete texture;
        }
        archive.ReadInt32(m_nTextureSide);
        // Up to this version the block is the picture's level 0, side rows of its
        // pitch: any other side sizes the block from the file alone (up to 2 GB,
        // zeroed) or reads past the picture.
        if (version < kVersionBoneMatrixBlock && m_pLegacyTexture &&
            int64_t{m_nTextureSide} != PictureLevel(*m_pLegacyTexture).Height)
        {
            Clear();
            return FailMeshRecord(archive, "animation set", "texture side differs from the picture's height");
        }
    }
    int32_t entryCount = 0;
    archive.ReadInt32(entryCount);
    // At 28 bytes or more per entry, 2800 bytes left allow at most 100 entries; a larger count is
    // refused before the loop.
    if (archive.HasOverrun() || !archive.CanRead(entryCount, kMinEntryBytes))
        return FailMeshRecord(archive, "animation set", "entry count larger than the record");
    for (int32_t i = 0; i < entryCount; ++i)
    {
        S2AnimationEntry entry;
        if (!entry.Serialize(archive))
            return FailMeshRecord(archive, "animation entry", "cut or inconsistent entry");
        m_entries.Add(entry);
    }
    int32_t boneCount = 0;
    archive.ReadInt32(boneCount);
    if (archive.HasOverrun() || boneCount < 0 || boneCount > kMaxBoneCount)
        return FailMeshRecord(archive, "animation set", "bone count out of range");
    m_nBoneCount = boneCount;
    if (version >= kVersionBoneMatrixBlock)
    {
        int32_t size = 0;
        archive.ReadInt32(size);
        if (archive.HasOverrun() || size < 0 || size % 4 != 0 || !archive.CanRead(size, 1))
            return FailMeshRecord(archive, "animation set", "bone-matrix block size not whole floats in the record");
        m_nTextureSide = TextureSideForBlockSize(size);
        // An empty block is no block: the samplers then leave their results alone.
        if (size > 0)
        {
            // Room for a full square of half-float texels at 8 bytes each: 48000 bytes in the file
            // give side 64 and 32768 bytes, of which 24000 are filled and the rest stays zero.
            const size_t room = static_cast<size_t>(m_nTextureSide) * static_cast<size_t>(m_nTextureSide) * 8;
            m_pBoneMatrixBlock = new uint8_t[room]();
            archive.ReadHalfFloats(reinterpret_cast<uint16_t*>(m_pBoneMatrixBlock), static_cast<uint32_t>(size));
        }
        // The floats of the file are kept as halves from the first version with a block: the
        // flag once came only from version 64, so 51-63 read halves and sampled them as floats.
        m_nBlockSize = size / 2;
        m_bHalfFloats = 1;
    }
    // Allocated for each version, so a file without stored hashes has zeros until
    // ComputeBoneNameHashes fills them.
    m_pBoneNameHashes = new int32_t[static_cast<size_t>(boneCount)]();
    if (version >= kVersionBoneNameHashes)
    {
        if (!archive.CanRead(boneCount, 4))
            return FailMeshRecord(archive, "animation set", "bone-name hashes past the record");
        if (boneCount)
            archive.Read(m_pBoneNameHashes, static_cast<uint32_t>(boneCount) * 4);
    }
    if (version >= kVersionFrameBoxes)
    {
        int32_t size = 0;
        archive.ReadInt32(size);
        if (archive.HasOverrun() || !archive.CanRead(size, 1))
            return FailMeshRecord(archive, "animation set", "frame-box table larger than the record");
        if (size)
        {
            m_pFrameBoxes = new uint8_t[static_cast<size_t>(size)];
            archive.Read(m_pFrameBoxes, static_cast<uint32_t>(size));
        }
        m_nFrameBoxSize = size;
    }
    if (version < kVersionBoneMatrixBlock && m_pLegacyTexture)
    {
        void* bits = nullptr;
        int32_t pitch = 0;
        // The matrices sit in the picture's pixels, so level 0 is locked and copied; the copy is
        // needed because the locked memory is lost at unlock.
        if (m_pLegacyTexture->LockLevel(0, 0, &bits, &pitch) == platform::D3D_OK && bits && pitch > 0 &&
            m_nTextureSide > 0)
        {
            // The side is the picture's height (checked above): the block is the whole
            // level, whose rows are blocks of four pixel rows in a compressed format.
            const platform::D3DSURFACE_DESC level = PictureLevel(*m_pLegacyTexture);
            const int64_t bytes = int64_t{platform::RowCountOf(level.Format, level.Height)} * pitch;
            if (bytes <= INT32_MAX)
            {
                m_pBoneMatrixBlock = new uint8_t[static_cast<size_t>(bytes)];
                std::memcpy(m_pBoneMatrixBlock, bits, static_cast<size_t>(bytes));
                // The half flag is still 0 from Clear, so this block is sampled as floats.
                m_nBlockSize = static_cast<int32_t>(bytes);
            }
            m_pLegacyTexture->UnlockLevel(0);
        }
    }
    if (archive.HasOverrun())
        return FailMeshRecord(archive, "animation set", "cut record");
    if (m_pBoneMatrixBlock)
    {
        // Each clip is tested once here, so a set whose entries point past the block is refused as
        // a whole. A set without a block skips this, as the samplers refuse a null block.
        const SAnimationDataView view = ViewOf(*this);
        for (const S2AnimationEntry& entry : m_entries)
            if (!view.ClipFits(entry))
                return FailMeshRecord(archive, "animation set", "clip rows past the bone-matrix block");
    }
    // The text comes last because it overrides type, length, events and sound read from the
    // entries.
    const C2String path = GetConfigPath(archive);
    if (path.GetLength() > 0)
        LoadConfig(path);
    return true;
}

void C2AnimationSet::ComputeBoneNameHashes(C2MeshGroup& group)
{
    ComputeBoneNameHashes(group.m_RootFrame);
}

void C2AnimationSet::ComputeBoneNameHashes(const S2MeshGroupFrame& root)
{
    if (m_nBoneCount < 0)
        return;
    if (!m_pBoneNameHashes)
        m_pBoneNameHashes = new int32_t[static_cast<size_t>(m_nBoneCount)]();
    // Walks the frame tree once per bone and takes the first frame with that number; a bone no
    // frame carries gets hash 0.
    for (int32_t b = 0; b < m_nBoneCount; ++b)
    {
        const S2MeshGroupFrame* frame = FindBoneFrame(root, b);
        m_pBoneNameHashes[b] = frame ? static_cast<int32_t>(HashName(frame->m_sName.GetBuffer())) : 0;
    }
}

void C2AnimationSet::CollectBodyParts(const C2String& name, A2Array<E2BodyPart>& out) const
{
    // Pairs from the text come before the built-in names, and both are added, so one bone can give
    // several parts, even the same part twice.
    for (const S2BoneBodyPart& pair : m_aBoneBodyParts)
        if (pair.sBoneName == name)
            out.Add(pair.eBodyPart);
    const int32_t part = BodyPartFromBoneName(name);
    if (part != kNoBodyPart)
        out.Add(static_cast<E2BodyPart>(part));
}

void C2AnimationSet::AssignBodyPartBones(const S2MeshGroupFrame& frame, C2AnimHelper& helper) const
{
    A2Array<E2BodyPart> parts;
    CollectBodyParts(frame.m_sName, parts);
    // Configured pairs are collected unfiltered, so kNoBodyPart is skipped here. Parents are
    // handled before their children, and a child claiming the same part is passed to the helper
    // later.
    for (E2BodyPart part : parts)
        if (part != kNoBodyPart)
            helper.SetBodyPartBone(part, frame.m_nBone);
    for (const S2MeshGroupFrame& child : frame.m_aChildren)
        AssignBodyPartBones(child, helper);
}

const S2AnimationEntry* C2AnimationSet::GetAnimationEntry(int32_t index) const
{
    return index >= 0 && index < m_entries.GetCount() ? &m_entries[index] : nullptr;
}

// ---- samplers ----

const D3DXMATRIX* C2AnimationSet::SampleBone(int32_t bone, int32_t clip, uint32_t time, int32_t, uint32_t,
                                             float) const
{
    // One matrix per thread, overwritten by the next call, so a caller that needs two bones at
    // once has to copy the first. When sampling fails it still holds the earlier contents. The
    // unnamed blend arguments have no effect.
    static thread_local D3DXMATRIX result;
    SampleNearestFrame(ViewOf(*this), bone, clip, time, &result);
    return &result;
}

const D3DXMATRIX* C2AnimationSet::SampleBoneInterpolated(int32_t bone, int32_t clip, uint32_t time) const
{
    static thread_local D3DXMATRIX result;
    SampleInterpolatedFrame(ViewOf(*this), bone, clip, time, &result);
    return &result;
}

void C2AnimationSet::GetFrameRows(int32_t clip, uint32_t time, const uint8_t** row, const uint8_t** nextRow,
                                  float* fraction, bool wholeFrames, uint8_t* crossfade) const
{
    if (!row)
        return;
    const SAnimationDataView view = ViewOf(*this);
    const S2AnimationEntry* entry = view.Clip(clip);
    // On failure only the row is set to null; the other outputs keep their old values, so a caller
    // has to test the row first.
    if (!entry || !m_pBoneMatrixBlock || entry->nFrameCount == 0 || !view.ClipFits(*entry))
    {
        *row = nullptr;
        return;
    }
    if (crossfade)
        *crossfade = entry->bCrossfade;
    // With 11 frames over 1000 ms, time 950 in whole-frame mode gives frame 10 followed by frame
    // 0. Otherwise it falls in span 9 of 10, giving frames 9 and 10 and a fraction of 0.5.
    const uint32_t n = wholeFrames || entry->nFrameCount == 1 ? entry->nFrameCount : entry->nFrameCount - 1;
    uint32_t r = 0;
    const uint32_t f = AnimationFramePosition(time, entry->nLength, n, &r);
    const uint64_t rowBytes = m_bHalfFloats ? kHalfRowBytes : kFloatRowBytes;
    // Points into the block itself, without a copy. With 50 bones and first row 300, frame 2 of a
    // half block starts at row 600, byte 4800.
    auto address = [&](uint32_t frame) {
        return m_pBoneMatrixBlock +
               (uint64_t{static_cast<uint32_t>(m_nBoneCount)} * frame * 3 + entry->nFirstRow) * rowBytes;
    };
    *row = address(f);
    if (!nextRow)
        return;
    const uint32_t next = f + 1 < entry->nFrameCount ? f + 1 : 0;
    *nextRow = address(next);
    if (fraction)
    {
        const float step = static_cast<float>(entry->nLength ? entry->nLength : 1) / static_cast<float>(n);
        *fraction = next == f ? 0.0f : (static_cast<float>(r) - static_cast<float>(f) * step) / step;
    }
}

const float* C2AnimationSet::GetFrameBox(int32_t clip, uint32_t time) const
{
    const SAnimationDataView view = ViewOf(*this);
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !view.BoxesFit(*entry))
        return kDefaultFrameBox;
    // Boxes are stored one per frame, so the full frame count is used and not the count of spans.
    // BoxesFit has made sure that the clip's last row lies in the table.
    const uint32_t f = AnimationFramePosition(time, entry->nLength, entry->nFrameCount);
    const uint64_t row = uint64_t{static_cast<uint32_t>(entry->nBoxBase)} + f;
    // The pointer leads into the table and dies with it when an edit calls DropFrameBoxes.
    return reinterpret_cast<const float*>(m_pFrameBoxes + row * kFrameBoxBytes);
}

const D3DXMATRIX* C2AnimationSet::GetKeyMatrix(int32_t bone, int32_t clip, int32_t frame) const
{
    static thread_local D3DXMATRIX result;
    const SAnimationDataView view = ViewOf(*this);
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !view.CanSample(bone) || entry->nFrameCount == 0)
        return &result;
    // Clamped in 64 bits, as the count is unsigned: in a clip of 30 frames, -5 becomes 0 and 40
    // becomes 29.
    const uint32_t f = static_cast<uint32_t>(std::clamp<int64_t>(frame, 0, int64_t{entry->nFrameCount} - 1));
    view.Expand(*entry, f, bone, &result);
    return &result;
}

void C2AnimationSet::SetKeyMatrix(int32_t bone, int32_t clip, int32_t frame, const D3DXMATRIX& matrix)
{
    const SAnimationDataView view = ViewOf(*this);
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !view.CanSample(bone) || entry->nFrameCount == 0)
        return;
    const uint32_t f = static_cast<uint32_t>(std::clamp<int64_t>(frame, 0, int64_t{entry->nFrameCount} - 1));
    // Has to give the same matrix index as Expand and ExpandAtRow, or GetKeyMatrix would read
    // another bone than the one written here.
    const uint64_t row = uint64_t{static_cast<uint32_t>(m_nBoneCount)} * f * 3 + entry->nFirstRow;
    const uint64_t index = row / 3 + static_cast<uint64_t>(bone);
    const uint64_t each = m_bHalfFloats ? kHalfMatrixBytes : kFloatMatrixBytes;
    if ((index + 1) * each > static_cast<uint64_t>(m_nBlockSize))
        return;
    // Dropped only once the write is certain: the boxes were stored for the old pose, and
    // GetFrameBox then returns the default.
    DropFrameBoxes();
    if (m_bHalfFloats)
        SetMatrixInHalfArray(reinterpret_cast<uint16_t*>(m_pBoneMatrixBlock), static_cast<uint32_t>(index), &matrix);
    else
        SetMatrixInArray(reinterpret_cast<float*>(m_pBoneMatrixBlock), static_cast<uint32_t>(index), &matrix);
}

const D3DXMATRIX* C2AnimationSet::SampleBonePair(int32_t bone, uint32_t row1, uint32_t, float) const
{
    static thread_local D3DXMATRIX result;
    const SAnimationDataView view = ViewOf(*this);
    if (view.CanSample(bone))
        view.ExpandAtRow(row1, bone, &result);
    return &result;
}

// ---- editing ----

void C2AnimationSet::AddAnimation(const S2AnimationEntry& entry)
{
    m_entries.Add(entry);
    DropFrameBoxes();
}

void C2AnimationSet::MoveAnimationToFront(int32_t index)
{
    if (index < 0 || index >= m_entries.GetCount())
        return;
    const S2AnimationEntry entry = m_entries[index];
    m_entries.RemoveAt(index);
    A2Array<S2AnimationEntry> reordered;
    reordered.Add(entry);
    for (const S2AnimationEntry& other : m_entries)
        reordered.Add(other);
    // Only the entries change places; each carries its first row, so the block stays as it is.
    // Clip indices held elsewhere shift: moving index 2 of A, B, C, D gives C, A, B, D.
    m_entries = reordered;
}

// Cuts frames [firstFrame, firstFrame + frameCount) of the clip out of the
// block. Rows are 8 bytes in the half form and 16 in the float form (counting
// 16 in both corrupted a half block).
void C2AnimationSet::Cut(int32_t clip, uint32_t firstFrame, uint32_t frameCount)
{
    S2AnimationEntry& entry = m_entries[clip];
    if (frameCount == 0 || !m_pBoneMatrixBlock)
        return;
    const uint64_t rowBytes = m_bHalfFloats ? kHalfRowBytes : kFloatRowBytes;
    const uint64_t rowsPerFrame = uint64_t{static_cast<uint32_t>(m_nBoneCount)} * 3;
    // With 50 bones, a half block and first row 300, cutting 2 frames from frame 3 on starts at
    // row 750, byte 6000, and removes 300 rows or 2400 bytes.
    const uint64_t cutStart = (entry.nFirstRow + rowsPerFrame * firstFrame) * rowBytes;
    const uint64_t cutBytes = rowsPerFrame * frameCount * rowBytes;
    if (cutStart + cutBytes > static_cast<uint64_t>(std::max(m_nBlockSize, 0)))
        return;
    std::memmove(m_pBoneMatrixBlock + cutStart, m_pBoneMatrixBlock + cutStart + cutBytes,
                 static_cast<size_t>(static_cast<uint64_t>(m_nBlockSize) - cutStart - cutBytes));
    const uint32_t cutRows = static_cast<uint32_t>(rowsPerFrame * frameCount);
    const uint32_t start = entry.nFirstRow;
    // Clips that begin later in the block move down by the rows cut; the trimmed clip keeps its
    // first row.
    for (S2AnimationEntry& other : m_entries)
        if (other.nFirstRow > start)
            other.nFirstRow -= cutRows;
    m_nBlockSize -= static_cast<int32_t>(cutBytes);
}

void C2AnimationSet::TrimClipStart(int32_t clip, uint32_t time)
{
    if (clip < 0 || clip >= m_entries.GetCount())
        return;
    S2AnimationEntry& entry = m_entries[clip];
    uint32_t r = 0;
    const uint32_t f = AnimationFramePosition(time, entry.nLength, entry.nFrameCount, &r);
    if (f == 0)
        return;
    const int32_t before = m_nBlockSize;
    Cut(clip, 0, f);
    // An unchanged size is how Cut shows that it did nothing; the entry then has to keep its
    // length and frame count, or it would no longer match its rows.
    if (m_nBlockSize == before)
        return;
    // Trimming at 350 ms in a clip of 1000 ms and 10 frames cuts frames 0 to 2 and leaves 7 frames
    // and 650 ms.
    entry.nLength -= r;
    entry.nFrameCount -= f;
}

void C2AnimationSet::TrimClipEnd(int32_t clip, uint32_t time)
{
    if (clip < 0 || clip >= m_entries.GetCount())
        return;
    S2AnimationEntry& entry = m_entries[clip];
    uint32_t r = 0;
    // Plus one keeps the frame that the time falls in: at 350 ms of 1000 with 10 frames k is 4, so
    // frames 4 to 9 go and 350 ms remain.
    const uint32_t k = AnimationFramePosition(time, entry.nLength, entry.nFrameCount, &r) + 1;
    if (k >= entry.nFrameCount)
    {
        entry.nLength = r;
        return;
    }
    const int32_t before = m_nBlockSize;
    Cut(clip, k, entry.nFrameCount - k);
    if (m_nBlockSize == before)
        return;
    entry.nLength = r;
    entry.nFrameCount = k;
}

void C2AnimationSet::DropFrameBoxes()
{
    delete[] m_pFrameBoxes;
    m_pFrameBoxes = nullptr;
    m_nFrameBoxSize = 0;
}

void C2AnimationSet::ResetFrameBoxes()
{
    // Unlike DropFrameBoxes alone, this also sets every clip's base to 0, so no clip keeps a row
    // number from the old table.
    DropFrameBoxes();
    for (S2AnimationEntry& entry : m_entries)
        entry.nBoxBase = 0;
}

void C2AnimationSet::UpdateFrameTexture(int32_t clip, uint32_t time, CGFXTexture2D** texture) const
{
    if (!texture)
        return;
    const SAnimationDataView view = ViewOf(*this);
    const S2AnimationEntry* entry = view.Clip(clip);
    if (!entry || !m_pBoneMatrixBlock || entry->nFrameCount == 0 || m_nBoneCount <= 0 || !view.ClipFits(*entry))
    {
        // The caller's texture is owned through this pointer: with no frame to show it is deleted
        // and the pointer cleared, not left with an old pose.
        delete *texture;
        *texture = nullptr;
        return;
    }
    const uint32_t f = AnimationFramePosition(time, entry->nLength, entry->nFrameCount);
    const uint64_t rowBytes = m_bHalfFloats ? kHalfRowBytes : kFloatRowBytes;
    const uint8_t* rows =
        m_pBoneMatrixBlock + (uint64_t{static_cast<uint32_t>(m_nBoneCount)} * f * 3 + entry->nFirstRow) * rowBytes;
    const uint32_t width = static_cast<uint32_t>(m_nBoneCount) * 3;
    const size_t bytes = size_t{width} * rowBytes;
    if (*texture)
    {
        void* bits = nullptr;
        int32_t pitch = 0;
        if ((*texture)->LockLevel(0, static_cast<int32_t>(platform::D3DLOCK_DISCARD), &bits, &pitch) ==
                platform::D3D_OK &&
            bits)
        {
            const SGFXTextureDesc& desc = (*texture)->GetDesc();
            // The texture may have been made for another bone count, so the copy stops at the
            // smaller of the two widths.
            std::memcpy(bits, rows, std::min(bytes, size_t{desc.Width} * rowBytes));
            (*texture)->UnlockLevel(0);
        }
        return;
    }
    CDevice* device = GetDevice();
    if (!device)
        return;
    SGFXTextureDesc desc;
    desc.Width = width;
    desc.Height = 1;
    desc.MipLevels = 1;
    // A texel has to be as large as a row of the block, 8 bytes in half form and 16 in float form,
    // since the rows are uploaded unconverted. 50 bones make 150 texels, 1200 bytes as halves.
    desc.Format = m_bHalfFloats ? platform::D3DFMT_A16B16G16R16F : platform::D3DFMT_A32B32G32R32F;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    desc.Usage = GFXUSAGE_DYNAMIC;
    SGFXSubresourceData data;
    data.pData = rows;
    data.RowPitch = static_cast<uint32_t>(bytes);
    if (device->CreateTexture2D(&desc, &data, texture) < 0)
        *texture = nullptr;
}

// ---- accessors ----

void C2AnimationSet::SetBoneData(CGFXTexture2D* texture, int32_t textureSide, uint8_t* block, int32_t blockSize)
{
    // The set takes ownership of both pointers. Passing the ones it already holds is allowed and
    // frees nothing, which lets a caller change just the sizes.
    if (m_pLegacyTexture != texture)
        delete m_pLegacyTexture;
    if (m_pBoneMatrixBlock != block)
        delete[] m_pBoneMatrixBlock;
    m_pLegacyTexture = texture;
    m_nTextureSide = textureSide;
    m_pBoneMatrixBlock = block;
    m_nBlockSize = blockSize;
}

// ---- body parts ----

int32_t BodyPartFromBoneName(const C2String& name)
{
    struct SGroup
    {
        int32_t value;
        std::array<const char16_t*, 9> names; // unused places are null
    };
    static const SGroup groups[] = {
        {BODYPART_PELVIS, {u"Model::pelvis"}},
        {BODYPART_SPINE,
         {u"Model::spine", u"Model::bone2", u"Bip01_Spine", u"Model::Bip001 Spine", u"Model::Bip01 Spine",
          u"Model::spine_hi_jnt", u"Model::spine_jnt", u"Model::willow_jnt"}},
        {BODYPART_HEAD,
         {u"Model::head", u"Model::Bip001 Head", u"Model::Bip001 head", u"Model::Bip01 Head", u"Bip01_Head",
          u"Model::head_jnt", u"Model::head_a_jnt"}},
        {BODYPART_NECK,
         {u"Model::Bip001 Neck", u"Model::spine_end_jnt", u"Model::Frog_spine_end_jnt",
          u"Model::Igor_spine_end_jnt"}},
        {BODYPART_JAW, {u"Bip01_Xtra05", u"Model::jaw_jnt", u"Model::tentacle_jnt"}},
        {BODYPART_LEFTHAND, {u"Model::LeftHand", u"Bip01_L_Hand", u"Model::Bip01 L Hand", u"Model::Bip001 L Hand"}},
        {BODYPART_RIGHTHAND,
         {u"Model::RightHand", u"Bip01_R_Hand", u"Model::Bip01 R Hand", u"Model::Bip001 R Hand",
          u"Model::rt_hand_jnt"}},
        {BODYPART_LEFTWEAPON,
         {u"Model::left_weapon", u"Model::weapon_left", u"Bip01_Xtra03", u"Model::Bip01 Xtra02Nub",
          u"Model::Bip001 left_weaponNub", u"Model::Bip001 left_weapon"}},
        {BODYPART_RIGHTWEAPON,
         {u"Model::R_sArmor", u"Model::right_weapon", u"Model::right_weapon_2", u"Model::weapon_right",
          u"Bip01_Xtra04", u"Model::Frog_weapon_01_jnt", u"Model::weapon_end", u"Model::Bip001 right_weaponNub",
          u"Model::Bip01 Sword"}},
    };
    // Kept apart from the first table because the weapon_jnt search sits between them; a name
    // holding that text is settled before these aliases are tried.
    static const SGroup after[] = {
        {BODYPART_CUSTOM0, {u"Model::custom0", u"Model::character_jnt", u"Model::ketrec:monster"}},
        {BODYPART_BOMB, {u"Model::bomb", u"Model::eggbone"}},
    };
    // Names are compared exactly, case included, which is why both Head and head are listed.
    // Model::Frog_weapon_01_jnt needs its own alias, as it does not contain weapon_jnt.
    for (const SGroup& group : groups)
        for (const char16_t* alias : group.names)
            if (alias && name == alias)
                return group.value;
    // The right weapon's group ends with any name that holds this text.
    if (name.Find(u"weapon_jnt") >= 0)
        return BODYPART_RIGHTWEAPON;
    for (const SGroup& group : after)
        for (const char16_t* alias : group.names)
            if (alias && name == alias)
                return group.value;
    return kNoBodyPart;
}
