#pragma once
// The frame renderer of the graphics thread: the off-screen targets of a frame
// (the primary half-float scene target with its ping-pong partner, the depth
// target "g_tG_Depth", the reflection target and the post-process chain's
// half- and quarter-size targets), the three sun shadow maps, the point lights'
// volume mesh and the post-process state block. The render core calls the
// per-frame operations in a fixed order and draws the scene between them.
//
// Target sets are replaced whole: a creation that fails keeps the previous set
// and size, so that the render core's fallbacks never leave a half-built set
// that the next frame would bind. A full-screen pass whose technique the loaded
// shaders lack draws nothing and exchanges nothing, so the scene stays where
// the next pass looks for it.
#include "platform/D3DXMath.h"
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>

class C2ShadowMap;
class C2String;
class CGFXDepthStencil;
class CGFXTexture2D;
class CGFXVertexBuffer;
struct S2PrimitiveMesh;
struct S2ShadowView;
struct SShadowCascadeSet;

namespace platform
{
class D3D9StateBlock;
}

// The shadow-quality table: mode (0 follows the camera, 1 whole level, 2 off) and map size (0 none) of a cascade.
int32_t GetShadowQualityValue(int32_t level, int32_t cascade);
int32_t GetShadowQualityValue2(int32_t level, int32_t cascade);
// The largest of a level's three sizes.
int32_t GetShadowQualityMaxSize(int32_t level);
// Whether one of the level's cascades covers the whole level (mode 1).
bool ShadowQualityHasMode1(int32_t level);
// The name hash of the level's technique (0 outside the table).
uint32_t GetShadowQualityTechnique(int32_t level);

// An owned holder of one vertex buffer pointer.
struct SVertexBufferHolder
{
    SVertexBufferHolder() = default;
    ~SVertexBufferHolder() { Release(); }
    SVertexBufferHolder(const SVertexBufferHolder&) = delete;
    SVertexBufferHolder& operator=(const SVertexBufferHolder&) = delete;
    void Release();

    CGFXVertexBuffer* m_pBuffer = nullptr;
};

// The box x, y in -1..1, z in 0..1 as 36 float3 positions (a triangle list).
void CreateCubeVertexBuffer(SVertexBufferHolder& holder);
// The box -1..1 on every axis as 36 (position, outward normal) pairs.
void CreateCubeVertexBufferWithNormals(SVertexBufferHolder& holder);

class C2GBuffer : public CGFXDeviceObject
{
public:
    static constexpr int32_t kShadowMapCount = 3;
    static constexpr int32_t kDefaultWidth = 640;
    static constexpr int32_t kDefaultHeight = 480;
    // The highlight colours (RGBA) of the glow classes; entries 1 to 3 are drawn.
    static const D3DXVECTOR4 kHighlightColors[4];

    // The entries of `SwapTargetsByIndex`.
    enum ETargetSlot : int32_t
    {
        SLOT_SCENE_A = 0,
        SLOT_SCENE_B = 1,
        SLOT_REFLECTION = 2,
        SLOT_HALF = 3,
        SLOT_QUARTER_A = 4,
        SLOT_QUARTER_B = 5,
        SLOT_COUNT = 6,
    };

    C2GBuffer();
    ~C2GBuffer() override;

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Every target at the size (null: the back buffer's; each edge limited to the back buffer's), the
    // light-volume mesh, the quad use, the post-process state block and the shadow maps. 0 or the shadow
    // maps' result; E_FAIL when a target cannot be made, the previous set and size then stay.
    int32_t CreateTargets(int32_t shadowDetail, const int32_t* size, bool& hdr, bool& created);
    void ReleaseTargets();
    // The shadow maps of the level; negative on failure, the old maps then stay.
    int32_t CreateShadowMaps(int32_t shadowDetail);
    void InvalidateShadowMaps();

    // ---- the frame, in the order the render core calls it ----
    void SwapSceneTargets();
    // The cascade's shadow matrix from the current weather's sun (nothing without a map or a weather).
    void SetupSunShadowView(int32_t cascade, const SShadowCascadeSet& set);
    // Sets the current cascade's shadow parameters and, when its casters are drawn now, binds its map and
    // answers true. No cascade is drawn without a weather, nor in a frame whose shadow view is empty.
    bool BeginShadowCascade(const SShadowCascadeSet& set);
    void BindShadowMap();
    void BeginFrame();
    void BindReflection();
    void SetLightingConstants();
    void BindDepth();
    // Takes the frame's dynamic lights; with HighShaders on and a weather, runs the chain's stage-1 items on
    // scene target A and adds the damped point-light volumes on top.
    void RenderLights();
    void PrintSceneToneCurve();
    void SwapPingPongTargets();
    void RenderStencilGlow();
    void ApplyMLAA();
    // The chain's stage-0 items, then the picture into the back buffer.
    void PresentFinal();
    // The post-process chain of the stage (true: the light pass, false: presentation): the weather's entries
    // then the dynamic ones, each above the least weight, drawn through the working targets.
    void ApplyPostProcesses(bool sceneStage);

    // ---- the second deferred layout (only the alternative frame calls these) ----
    // The four G-buffer targets bound and cleared, the resolution parameters and their textures published.
    void BeginGeometryPass();
    // The ambient-occlusion and misc term into the scene target.
    void RenderSSAOAndMisc();
    // The sun and the ambient light into the second scene target and the third target; the scene pair swaps.
    void RenderDirectionalLight();
    // One volume per visible point and spot light, the point lights' fog volumes into the third target,
    // and that target blended over the scene.
    void RenderLightsVariant();
    // The scene copied into the second scene target, bound with the depth target; the scene pair swaps.
    void PrintScene();
    void BindSceneA();
    void BindSceneB();
    void BindSceneC();

    // ---- outside the frame ----
    void BindSceneTarget();
    void BindPreviousSceneTarget();
    void SwapTargetsByIndex(int32_t i, int32_t j);
    D3DXMATRIX* GetShadowMatrix(int32_t cascade);
    void ApplyPostProcessStates();
    // Writes "base_Z.dds" and, when the diffuse target exists, "base_Diff.tga".
    void SaveTargets(const C2String& basePath);

    int32_t GetWidth() const { return m_anSize[0]; }
    int32_t GetHeight() const { return m_anSize[1]; }
    bool IsHDR() const { return m_bHDR; }
    C2ShadowMap* GetShadowMapObject(int32_t cascade) const;
    CGFXTexture2D* GetShadowMap(int32_t cascade) const;
    bool IsShadowMapRendered(int32_t cascade) const;
    CGFXDepthStencil* GetShadowDepthSurface() const { return m_pShadowDepth; }
    // 0 scene A, 1 scene B (the slots of `SwapTargetsByIndex`, any of the six).
    CGFXTexture2D* GetSceneTarget(int32_t index) const { return GetTargetSlot(index & 1); }
    CGFXTexture2D* GetTargetSlot(int32_t slot) const;
    CGFXTexture2D* GetDepthTarget() const { return m_pDepth; }
    // The three further G-buffer targets (normal and specular power, diffuse and specular amount, emissive).
    CGFXTexture2D* GetGBufferTarget(int32_t index) const
    {
        return index >= 0 && index < 3 ? m_apGBufferTargets[index] : nullptr;
    }
    CGFXTexture2D* GetPrimarySceneTarget() const { return m_pPrimaryScene; }
    CGFXDepthStencil* GetHalfDepthStencil() const { return m_pHalfDepthStencil; }
    S2PrimitiveMesh* GetLightVolumeMesh() const { return m_pLightVolume; }
    SVertexBufferHolder* GetCubeVertexBuffer() const { return m_pCube; }
    platform::D3D9StateBlock* GetPostProcessStateBlock() const { return m_pPostProcessStates; }

private:
    struct STargetSet;
    // One full-screen draw of a technique of the post-process group; false, drawing nothing, when the
    // loaded shaders lack it.
    static bool DrawFullScreen(uint32_t technique);
    void SetFullScreenStates() const;
    void SetFullViewport() const;
    enum ECascadeView
    {
        kNoView,
        kEmptyView,
        kView,
    };
    ECascadeView ComputeCascadeView(int32_t cascade, int32_t mode, const SShadowCascadeSet& set,
                                    S2ShadowView& view) const;
    CGFXTexture2D** Slot(int32_t slot);

    int32_t m_anSize[2] = {kDefaultWidth, kDefaultHeight};
    int32_t m_anSampleDesc[2] = {1, 0};
    CGFXTexture2D* m_pDepth = nullptr;
    CGFXTexture2D* m_apGBufferTargets[3] = {nullptr, nullptr, nullptr}; // normal, diffuse, emissive: never made
    CGFXTexture2D* m_pSceneA = nullptr;
    CGFXTexture2D* m_pSceneB = nullptr;
    CGFXTexture2D* m_pReflection = nullptr;
    CGFXTexture2D* m_pHalf = nullptr;
    CGFXTexture2D* m_apQuarter[2] = {nullptr, nullptr};
    CGFXTexture2D* m_pPrimaryScene = nullptr; // not owned: the texture made as scene target A
    CGFXDepthStencil* m_pHalfDepthStencil = nullptr;
    bool m_bShadowDepthCreated = false;
    CGFXDepthStencil* m_pShadowDepth = nullptr;
    C2ShadowMap* m_apShadowMaps[kShadowMapCount] = {nullptr, nullptr, nullptr};
    bool m_bQuadHeld = false; // this object holds one use of the shared full-screen quad
    S2PrimitiveMesh* m_pLightVolume = nullptr;
    SVertexBufferHolder* m_pCube = nullptr;
    platform::D3D9StateBlock* m_pPostProcessStates = nullptr;
    D3DXMATRIX m_amShadow[kShadowMapCount];
    bool m_bHDR = false;
    bool m_bToneCurveDrawn = true; // false: stage 8 went onto scene target A, nothing to exchange
};

// The states of a stencil shadow-volume pass.
void SetStencilShadowStates();

// The hook that takes the G-buffer and does nothing.
inline void GBufferHook(C2GBuffer*) {}
