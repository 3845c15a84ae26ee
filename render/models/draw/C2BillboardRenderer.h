#pragma once
// The billboard impostors of a model: textured cards that stand in for it,
// either one camera-aligned quad (aligned mode, the default) or a cross of two
// vertical quads seen from both sides, cut from an atlas of named diffuse and
// normal images. Per billboard animation type a list of side records holds,
// for the four sides of the cross, the atlas rectangles and names of both
// images and four per-frame instance lists (one per highlight value). An
// engine-form model file owns one; nothing in the program creates one, and no
// technique group that a device loads holds the "BB_" techniques, so the draw
// sets its pass up and draws nothing. Graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <memory>
#include <vector>

class C2Archive;
class C2Model;
class CGFXIndexBuffer;
class CGFXTextureBase;
class CGFXVertexBuffer;
class S2PackedTexture;

// A per-frame list of 64-byte instance records (their content is the draw shader's) with its GPU copy.
struct S2BillboardInstanceBuffer
{
    static constexpr uint32_t kRecordBytes = 64;

    S2BillboardInstanceBuffer() = default;
    ~S2BillboardInstanceBuffer() { Release(); }
    // A copy starts empty: a copy sharing the array and the GPU buffer would free them a second time.
    S2BillboardInstanceBuffer(const S2BillboardInstanceBuffer&) {}
    S2BillboardInstanceBuffer& operator=(const S2BillboardInstanceBuffer& other);
    // A move hands the list over, so that a list of records that grows keeps every record's instances.
    S2BillboardInstanceBuffer(S2BillboardInstanceBuffer&& other) noexcept;
    S2BillboardInstanceBuffer& operator=(S2BillboardInstanceBuffer&& other) noexcept;

    // Capacity becomes the larger of 100 and capacity + capacity / 3; the records are kept; the GPU buffer is
    // made again at the new size (dynamic, 64-byte stride). A list whose GPU buffer would pass 4 GB throws
    // std::bad_alloc, as a failed allocation does.
    void Grow();
    // Copies the records to the GPU buffer (nothing without records or buffer).
    void Upload();
    void Clear() { m_nCount = 0; }
    void Release();

    uint8_t* m_pRecords = nullptr; // 16-byte aligned, m_nCapacity x 64 bytes, owned
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
    CGFXVertexBuffer* m_pVertexBuffer = nullptr; // owned
};

struct S2BillboardSideCoords
{
    static constexpr int32_t kSides = 4;
    static constexpr int32_t kImages = 2; // 0 diffuse, 1 normal
    static constexpr int32_t kHighlights = 4;

    // The record's archive form for both directions: side 0 diffuse, side 0 normal, side 1 diffuse, ...,
    // each a rectangle of four floats and the name in the archive's string form. Loading releases the
    // instance lists first. A record cut short (or a name longer than the bytes left) is refused with a
    // debug line naming the file and offset: false, and the rectangles and names stay as they were.
    bool Serialize(C2Archive& archive);
    void ReleaseInstanceBuffers();

    D3DXVECTOR4 m_avRects[kSides][kImages] = {};
    C2String m_asNames[kSides][kImages];
    S2BillboardInstanceBuffer m_InstanceBuffers[kHighlights];
};

// The billboard type of an animation; five values.
enum E2BillboardAnimType : int32_t
{
    BBANIM_IDLE = 0,
    BBANIM_OTHER = 1,
    BBANIM_ATTACK = 2,
    BBANIM_SHOOT = 3,
    BBANIM_DEATH = 4,
};

class C2BillboardRenderer
{
public:
    // The vertex of a card: position (3 floats), 4 reserved bytes (written 0), u and v as half floats.
    static constexpr uint32_t kVertexBytes = 20;
    // The atlas of the non-aligned mode, in the folder given.
    static constexpr const char16_t* kAtlasName = u"BBTextures.QPT";
    // The technique group of the "BB_" techniques; no device loads it.
    static constexpr int32_t kTechniqueGroup = 12;

    enum EPass : int32_t
    {
        PASS_DEFAULT = 0,
        PASS_SHADOW = 1,
        PASS_REFLECTION = 2,
        PASS_FLAT = 3,
    };

    // The cross's faces in draw order: the first index of the face and the side whose rectangles it takes.
    struct SCrossFace
    {
        uint32_t startIndex;
        int32_t side;
    };
    static constexpr SCrossFace kCrossFaces[4] = {{0, 0}, {6, 3}, {12, 1}, {18, 2}};

    explicit C2BillboardRenderer(C2Model* model = nullptr);
    ~C2BillboardRenderer();
    C2BillboardRenderer(const C2BillboardRenderer&) = delete;
    C2BillboardRenderer& operator=(const C2BillboardRenderer&) = delete;

    // Appends a copy of the record (with empty instance lists) to the type's list; its index there.
    int32_t AddSideCoords(E2BillboardAnimType type, const S2BillboardSideCoords& record);
    // Nothing when the mode is unchanged; else drops atlas, textures and buffers, empties every instance
    // list, then builds the geometry and loads the textures from the folder in the new mode.
    void SetAligned(uint8_t aligned, const C2String& folder);
    void BuildGeometry();
    // `folder` ends with its separator; names and the atlas name are appended to it.
    void LoadTextures(const C2String& folder);
    void Clear();
    void BuildAnimTypeTable();
    void UploadInstances();
    // The draw of every record's instance lists in the pass; the alpha reference byte is the pass's.
    void Render(EPass pass, uint8_t alphaReference);
    // The set's archive form both ways: the aligned flag, the number of billboard types, and per type its
    // key, record count and records. Loading clears the set first, checks every count against the bytes
    // left before reading on, then builds the geometry and loads the textures from the calling thread's
    // folder; a short or hostile archive leaves the set cleared and answers false.
    bool Serialize(C2Archive& archive);
    // Every record's instance groups with hardware instancing, the technique chosen by the render stage.
    void RenderInstances(uint8_t alphaReference);

    // The billboard type of an animation type.
    static E2BillboardAnimType AnimTypeOf(int32_t animationType);
    // The card vertices and 32-bit indices BuildGeometry uploads for the mode and the model box.
    static void MakeGeometry(bool aligned, const D3DXVECTOR3& centre, const D3DXVECTOR3& size,
                             std::vector<uint8_t>& vertices, std::vector<uint32_t>& indices);

    uint8_t m_bAligned = 1;
    CGFXVertexBuffer* m_pVertexBuffer = nullptr; // owned
    CGFXIndexBuffer* m_pIndexBuffer = nullptr;   // owned
    int32_t m_nVertexCount = 0;
    int32_t m_nTriangleCount = 0;
    int32_t m_nQueuedInstanceCount = 0;
    CGFXTextureBase* m_apTextures[2] = {}; // the texture loader's or the atlas's, not owned
    std::unique_ptr<S2PackedTexture> m_Atlas;
    C2Model* m_pModel = nullptr; // not owned
    A2Map<E2BillboardAnimType, A2Array<S2BillboardSideCoords>> m_SideCoords;
    std::unique_ptr<int32_t[]> m_pAnimTypes;
    int32_t m_nAnimTypeCount = 0; // the entries of m_pAnimTypes

private:
    void ReleaseGeometry();
};
