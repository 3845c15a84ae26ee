#pragma once
// The one graphics device of the program over the Direct3D 9-shaped platform
// device: creation for the window and mode, default states, scenes, clears
// and presents (with a present rectangle), render targets and viewport, draws
// that derive their primitive counts from element counts, instancing, the
// alpha test as a shader parameter, the factories of the GPU resources, the
// start-up loading picture and the handling of a lost device. It also keeps
// every shader of the renderer ready at once: 13 groups of techniques, one
// variant per vertex type, and one table of named parameters shared by all
// shaders and uploaded only when changed.
//
// Everything runs on the graphics thread; nothing here takes a lock.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2Size.h"
#include "foundation/C2String.h"
#include "platform/D3D9Device.h"
#include "platform/D3D9QueryWait.h"
#include "platform/D3DXMath.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

class C2Archive;
class CGFXResource;
class CGFXTextureBase;
class CGFXTexture1D;
class CGFXTexture2D;
class CGFXTexture2DLockable;
class CGFXTexture3D;
class CGFXTextureCube;
class CGFXDepthStencil;
class CGFXBuffer;
class CGFXVertexBuffer;
class CGFXIndexBuffer;
struct SGFXBufferDesc;
struct SGFXTextureDesc;
struct SGFXTexture1DDesc;
struct SGFXTextureCubeDesc;
struct SGFXSubresourceData;

struct S2Viewport
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
};

class CDevice
{
public:
    static constexpr int32_t kGroupCount = 13;
    static constexpr int32_t kNoGroup = 13;
    static constexpr int32_t kVertexRegisters = 256;
    static constexpr int32_t kPixelRegisters = 224;
    static constexpr int32_t kMaxMatrixPointers = 64;
    static constexpr const char* kAlphaRefParam = "g_fAlphaRef";
    // The effect file of each group, and whether it is loaded.
    static const char16_t* GetGroupFileName(int32_t group);
    static bool IsGroupLoaded(int32_t group);

    enum EParamType : int32_t
    {
        PARAM_FLOAT = 0,
        PARAM_INT = 1,
        PARAM_BOOL = 2,
        PARAM_TEXTURE = 3,
        PARAM_OTHER = 4,
    };

    // A named parameter shared by every shader; its value reaches a stage only when it changed.
    class CShaderParam
    {
    public:
        CShaderParam(const C2String& name, int32_t type, int32_t count);
        ~CShaderParam();
        CShaderParam(const CShaderParam&) = delete;
        CShaderParam& operator=(const CShaderParam&) = delete;

        // Copies at most the capacity; the upload size becomes at least 16; the mask clears.
        void Write(const void* bytes, uint32_t count)
        {
            // The vectors of every frame: a fixed copy the compiler makes inline.
            if (count == 16 && m_buffer.size() >= 16)
            {
                std::memcpy(m_buffer.data(), bytes, 16);
                m_nUploadSize = 16;
                m_nUploadMask = 0;
                return;
            }
            WriteBounded(bytes, count);
        }
        void WriteBounded(const void* bytes, uint32_t count);
        // One float4 stored straight into the buffer (no 16-byte copy of a just-built temporary).
        void WriteVector(float x, float y, float z, float w)
        {
            if (m_buffer.size() < 16)
            {
                const float v[4] = {x, y, z, w};
                WriteBounded(v, 16);
                return;
            }
            uint8_t* to = m_buffer.data();
            std::memcpy(to, &x, 4);
            std::memcpy(to + 4, &y, 4);
            std::memcpy(to + 8, &z, 4);
            std::memcpy(to + 12, &w, 4);
            m_nUploadSize = 16;
            m_nUploadMask = 0;
        }
        void SetTexture(platform::D3D9BaseTexture* texture);

        C2String Name;
        int32_t m_nType;
        int32_t m_nCount;
        std::vector<uint8_t> m_buffer; // zeroed at creation: uploaded before any write otherwise
        uint32_t m_nUploadSize = 0;
        platform::D3DRef<platform::D3D9BaseTexture> m_texture;
        uint8_t m_nUploadMask = 0; // 1 vertex stage, 2 pixel stage

        uint32_t GetCapacity() const { return static_cast<uint32_t>(m_buffer.size()); }
    };

    // One binding of a variant: a parameter to registers or a sampler of one stage.
    class CShaderPassParam
    {
    public:
        void Apply(bool onlyIfChanged) const;
        // The same on a device the caller has at hand (the device's own loops).
        void Apply(bool onlyIfChanged, platform::D3D9Device* device) const;

        uint32_t m_nNameHash = 0;
        uint16_t m_nRegister = 0;
        uint8_t m_nSampler = 255;
        int32_t m_nStage = 3;
        CShaderParam* m_pParam = nullptr;
        const SShaderSamplerDesc* m_pSampler = nullptr;
    };

    struct SShaderVariant
    {
        platform::D3DRef<platform::D3D9VertexDeclaration> m_declaration;
        platform::D3DRef<platform::D3D9VertexShader> m_vertexShader;
        platform::D3DRef<platform::D3D9PixelShader> m_pixelShader;
        A2Array<CShaderPassParam> m_bindings; // by name hash
        // The programs' texts, shared by every variant that names the same file.
        std::shared_ptr<const std::vector<uint8_t>> m_vertexCode;
        std::shared_ptr<const std::vector<uint8_t>> m_pixelCode;
        bool HasCode() const { return m_vertexCode || m_pixelCode; }
        // False while a device that makes its shaders on first use has not made this variant's.
        bool m_bShadersMade = true;
    };

    struct STechnique
    {
        SShaderVariant m_variants[52];
    };

    // device window: where the device draws; present window: where presents go when the caller names none.
    // Without a device the start-up message is shown and the process ends with exit code 1.
    CDevice(platform::Window* deviceWindow, platform::Window* presentWindow, const C2Size& size, bool windowed,
            bool vsync);
    ~CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // ---- device state ----
    // A lost device: the first call after the loss lets go of every device
    // resource; each call then waits at most the wait limit for the device to
    // come back, resets it and rebuilds everything, or returns with the device
    // still lost (frames skip drawing and call again).
    void HandleDeviceLost();
    bool IsDeviceLost() const { return m_bDeviceLost; }
    // The longest one wait of the device lasts, on the real clock: a wait for
    // the GPU, and one call's wait for a lost device to come back.
    void SetWaitLimit(uint32_t milliseconds) { m_nWaitLimit = milliseconds; }
    void SetDefaultStates();
    platform::HRESULT CreateStateBlock(platform::D3D9StateBlock** block);
    void OnStateChanged() {}
    platform::D3D9Device* GetD3D() const { return m_d3d.get(); }

    CGFXTexture2D* GetBackBufferTexture() const;
    CGFXDepthStencil* GetDefaultDepthStencil() const;
    const int32_t* GetBackBufferSize() const { return m_anBackBufferSize; }
    const int32_t* GetScreenSize() const { return m_anScreenSize; }
    platform::Window* GetWindowHandle() const { return m_pDeviceWindow; }
    void SetBackBufferSize(const C2Size& size);
    void SetPresentRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool IsFullScreen() const { return m_bFullScreen; }
    platform::D3DFORMAT GetBackBufferFormat() const { return m_backBufferFormat; }

    // ---- frame ----
    platform::HRESULT BeginScene();
    void EndScene();
    void Clear(uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil);
    void Present(platform::Window* window, bool wait);
    void WaitForGPU();
    void SetGammaRamp(uint8_t offset, uint8_t scale, float gamma);

    // ---- targets and viewport ----
    platform::HRESULT SetRenderTargets(int32_t count, CGFXTextureBase* const* targets, CGFXResource* depth);
    platform::HRESULT SetCubeRenderTarget(int32_t count, int32_t face, CGFXTextureCube* const* targets,
                                          CGFXResource* depth);
    void ResetRenderTargets();
    void SetViewport(const S2Viewport& viewport);
    void SetViewport(const platform::D3DVIEWPORT9& viewport);
    void GetViewport(S2Viewport& viewport) const;
    void SetScissorRect(const platform::D3DRECT& rect);
    void SetClipPlane(const float plane[4]);

    // ---- geometry and draws ----
    platform::HRESULT SetPrimitiveType(int32_t type);
    int32_t GetPrimitiveType() const { return m_nPrimitiveType; }
    platform::HRESULT SetStreamSources(uint32_t firstStream, uint32_t count, CGFXVertexBuffer* const* buffers,
                                       const uint32_t* strides, const uint32_t* offsets);
    void SetIndexBuffer(CGFXIndexBuffer* buffer, platform::D3DFORMAT format);
    platform::HRESULT DrawPrimitive(uint32_t vertexCount, uint32_t startVertex, bool skip);
    platform::HRESULT DrawPrimitive(uint32_t vertexCount, uint32_t startVertex = 0)
    {
        return DrawPrimitive(vertexCount, startVertex, false);
    }
    platform::HRESULT DrawIndexedPrimitive(uint32_t indexCount, uint32_t startIndex, int32_t baseVertexIndex,
                                           uint32_t minVertexIndex, uint32_t vertexCount);
    platform::HRESULT CommitAndDrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertexIndex,
                                           uint32_t minVertexIndex, uint32_t vertexCount, bool commit);
    platform::HRESULT SetInstancing(int32_t geometryStreams, uint32_t instanceCount);
    platform::HRESULT ResetInstancing();
    int32_t GetStream0VertexCount() const { return m_nStream0VertexCount; }
    // The primitives `elements` vertices or indices make for the type; 0 for too few and for unknown types.
    static uint32_t PrimitiveCount(int32_t primitiveType, uint32_t elements);
    // The source and destination of a present into `rect` from a back buffer of width x height.
    static void ComputePresentRects(const int32_t rect[4], int32_t width, int32_t height, platform::D3DRECT& source,
                                    platform::D3DRECT& destination);
    // The A8R8G8B8 colour of a clear: each channel 255 at 1 or more, 0 at 0 or less (and NaN), else trunc(c x 255 + 0.5).
    static uint32_t ClearColor(float r, float g, float b, float a);

    // ---- alpha test ----
    void SetAlphaTest(bool on);
    void SetAlphaRef(uint8_t reference);
    bool IsAlphaTestOn() const { return m_bAlphaTest; }
    int32_t GetAlphaRef() const { return m_nAlphaRef; }

    // ---- resource factories ----
    platform::HRESULT CreateBuffer(const SGFXBufferDesc* desc, const void* initialData, platform::D3DFORMAT format,
                                   uint32_t elementSize, CGFXBuffer** out);
    platform::HRESULT CreateTexture2D(const SGFXTextureDesc* desc, const SGFXSubresourceData* initialData,
                                      CGFXTexture2D** out);
    platform::HRESULT CreateTexture1D(const SGFXTexture1DDesc* desc, const SGFXSubresourceData* initialData,
                                      CGFXTexture1D** inOut);
    platform::HRESULT CreateCubeTexture(const SGFXTextureCubeDesc* desc, CGFXTextureCube** out);
    platform::HRESULT CreateTextureFromMemory(const void* data, uint32_t size, CGFXTexture2D** inOut,
                                              bool shaderTexture, bool fullMip);
    platform::HRESULT CreateLockableTextureFromMemory(const void* data, uint32_t size, CGFXTexture2DLockable** inOut,
                                                      bool shaderTexture, bool fullMip);
    platform::HRESULT CreateVolumeTextureFromMemory(const void* data, uint32_t size, CGFXTexture3D** inOut,
                                                    bool shaderTexture, bool fullMip);
    platform::HRESULT CreateCubeTextureFromMemory(const void* data, uint32_t size, CGFXTextureCube** inOut,
                                                  bool shaderTexture, bool fullMip);
    // An image file (BMP, TGA or DDS: a D3DXIMAGE_FILEFORMAT) of the texture's level 0 in memory.
    platform::HRESULT SaveTextureToMemory(const CGFXTexture2D* texture, uint32_t fileFormat,
                                          std::vector<uint8_t>& out);
    platform::HRESULT CreateAnyTextureFromMemory(const void* data, uint32_t size, CGFXTextureBase** inOut,
                                                 bool shaderTexture, bool fullMip);
    // Fills the destination (a render-target texture) and its mip chain from the source on the GPU: a
    // copy into level 0, then each level drawn from the one above. A draw whose technique is not loaded
    // is skipped. The targets bound before come back; depth, stencil, alpha and blending stay off.
    platform::HRESULT GenerateMipmaps(CGFXTexture2D* source, CGFXTexture2D* destination);

    // ---- loading picture ----
    void DrawLoadingPicture(const C2String* fileName = nullptr);

    // ---- read-back of targets (captures, screenshots) ----
    // The back buffer as an image file with alpha 255: JPEG when the path's text from its first "." is
    // ".jpg" (case-sensitive), else BMP. Width or height -1 keeps the back buffer's size; other sizes
    // (1-16,384) scale the picture. Failures write no file and are not reported.
    platform::HRESULT SaveBackBuffer(const C2String& path, int32_t width, int32_t height);
    // Appends int32 width, height, n = width x height x 4 and n bytes of B, G, R, A pixels, row after row
    // without padding, of the target's surface (the back buffer when null). Single-float targets become
    // grey bytes trunc(clamp(scale x value, 0, 1) x 255.9). Once the header is written the record is
    // whole: a failed read-back, conversion or lock writes n zero bytes (and a debug line).
    void CaptureRenderTarget(C2Archive& archive, CGFXTextureBase* target, float scale);
    // The texture's level 0 (its target view, else the level itself) scaled with the triangle filter into
    // width x height 32-bit pixels, row after row;
    // E_FAIL without texture or array or for a size of 0, else the load's result.
    platform::HRESULT ReadTexturePixels(CGFXResource* texture, uint32_t width, uint32_t height, uint32_t* pixels);
    // The source's level 0 loaded into every level of the destination with the D3DX filter, in level order;
    // the last load's result, E_FAIL when nothing was loaded.
    platform::HRESULT CopyTextureLevels(CGFXResource* destination, CGFXResource* source, uint32_t filter);
    // The bytes of a surface (rows from the top, tightly packed) in its own format.
    bool ReadSurface(platform::D3D9Surface* surface, std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height,
                     platform::D3DFORMAT& format);
    // The same for 32-bit colour surfaces only, as B, G, R, A bytes.
    bool ReadPixels(platform::D3D9Surface* surface, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height);

    // ---- shaders ----
    CShaderParam* FindShaderParam(int32_t stage, const char* name);
    CShaderParam* GetShaderParam(const char* name) { return FindShaderParam(0, name); }
    // Selects a variant and uploads its parameters; E_FAIL for a missing technique or variant.
    platform::HRESULT ApplyShaderPass(int32_t group, uint32_t techniqueKey, int32_t vertexType, bool useCache);
    void ForgetShaderPass();
    void LoadShaders();
    void UnloadShaders();
    void ReloadShaders() { LoadShaders(); }
    int32_t GetShaderLoadCount() const { return m_nShaderLoads; }
    // One technique group's descriptor as a load reads it (defined where the device loads).
    struct SGroupPlan;
    // Chosen once, before devices are made: whether a device makes each program's shader object
    // (compiling it on OpenGL) when it loads (the default) or when a pass first needs it. A process
    // that draws few of the programs, such as a test, starts much faster on first use.
    static void SetShadersMadeOnFirstUse(bool onFirstUse);
    static bool AreShadersMadeOnFirstUse();
    // Chosen before a load: groups (bit g for group g) that loads read beside the game's own, whose
    // descriptors the caller provides. Tests declare the techniques of groups the game never loads.
    static void SetExtraLoadedGroups(uint32_t mask);
    const STechnique* FindTechnique(int32_t group, uint32_t key) const;
    const A2Map<uint32_t, CShaderParam*>& GetShaderParams() const { return m_params; }
    // The techniques of a loaded group by name hash; a group outside the table gives group 0's.
    const A2Map<uint32_t, STechnique*>& GetTechniqueTable(int32_t group) const
    {
        return m_techniques[group >= 0 && group < kGroupCount ? group : 0];
    }
    // Lookups of the parameter table so far (the hot paths keep cached handles).
    static uint64_t GetParamLookupCount();

    // Setters: a null parameter does nothing; the Stage forms ignore their stage; the
    // by-name forms look the name up first.
    static void SetBool(CShaderParam* param, bool value);
    static void SetInt(CShaderParam* param, int32_t value);
    static void SetFloat(CShaderParam* param, float value);
    static void SetFloatArray(CShaderParam* param, const float* values, uint32_t count);
    static void SetVector2(CShaderParam* param, const D3DXVECTOR2& value)
    {
        if (param)
            param->WriteVector(value.x, value.y, 0.0f, 0.0f);
    }
    static void SetVector3(CShaderParam* param, const D3DXVECTOR3& value)
    {
        if (param)
            param->WriteVector(value.x, value.y, value.z, 0.0f);
    }
    static void SetVector4(CShaderParam* param, const D3DXVECTOR4& value)
    {
        if (param)
            param->WriteVector(value.x, value.y, value.z, value.w);
    }
    static void SetColor(CShaderParam* param, const D3DXVECTOR4& value) { SetVector4(param, value); }
    static void SetLinearColor(CShaderParam* param, const D3DXVECTOR4& color, float intensity);
    // What SetLinearColor writes: r, g and b raised to 2.2 times the intensity, alpha as it is.
    static D3DXVECTOR4 LinearColor(const D3DXVECTOR4& color, float intensity);
    static void SetLinearColor3(CShaderParam* param, const D3DXVECTOR3& color, float intensity);
    static void SetMatrix(CShaderParam* param, const D3DXMATRIX& value);
    static void SetMatrixArray(CShaderParam* param, const D3DXMATRIX* values, uint32_t count);
    static void SetBytes(CShaderParam* param, const void* bytes, uint32_t count);
    static void SetTexture(CShaderParam* param, CGFXResource* texture);

    static void SetStageBool(int32_t, CShaderParam* param, bool value) { SetBool(param, value); }
    static void SetStageInt(int32_t, CShaderParam* param, int32_t value) { SetInt(param, value); }
    static void SetStageFloat(int32_t, CShaderParam* param, float value) { SetFloat(param, value); }
    static void SetStageFloatArray(int32_t, CShaderParam* param, const float* values, uint32_t count)
    {
        SetFloatArray(param, values, count);
    }
    static void SetStageVector2(int32_t, CShaderParam* param, const D3DXVECTOR2& value) { SetVector2(param, value); }
    static void SetStageVector3(int32_t, CShaderParam* param, const D3DXVECTOR3& value) { SetVector3(param, value); }
    static void SetStageVector4(int32_t, CShaderParam* param, const D3DXVECTOR4& value) { SetVector4(param, value); }
    static void SetStageLinearColor(int32_t, CShaderParam* param, const D3DXVECTOR4& color, float intensity)
    {
        SetLinearColor(param, color, intensity);
    }
    static void SetStageLinearColor3(int32_t, CShaderParam* param, const D3DXVECTOR3& color, float intensity)
    {
        SetLinearColor3(param, color, intensity);
    }
    static void SetStageMatrix(int32_t, CShaderParam* param, const D3DXMATRIX& value) { SetMatrix(param, value); }
    static void SetStageMatrixArray(int32_t, CShaderParam* param, const D3DXMATRIX* values, uint32_t count)
    {
        SetMatrixArray(param, values, count);
    }
    // At most kMaxMatrixPointers matrices are gathered; the rest are dropped.
    static void SetStageMatrixPointers(int32_t stage, CShaderParam* param, const D3DXMATRIX* const* values,
                                       uint32_t count);
    static void SetStageTexture(int32_t, CShaderParam* param, CGFXResource* texture) { SetTexture(param, texture); }

    void SetBoolByName(const char* name, bool value) { SetBool(FindShaderParam(0, name), value); }
    void SetIntByName(const char* name, int32_t value) { SetInt(FindShaderParam(0, name), value); }
    void SetFloatByName(const char* name, float value) { SetFloat(FindShaderParam(0, name), value); }
    void SetFloatArrayByName(const char* name, const float* values, uint32_t count)
    {
        SetFloatArray(FindShaderParam(0, name), values, count);
    }
    void SetVector2ByName(const char* name, const D3DXVECTOR2& value) { SetVector2(FindShaderParam(0, name), value); }
    void SetVector3ByName(const char* name, const D3DXVECTOR3& value) { SetVector3(FindShaderParam(0, name), value); }
    void SetVector4ByName(const char* name, const D3DXVECTOR4& value) { SetVector4(FindShaderParam(0, name), value); }
    void SetLinearColorByName(const char* name, const D3DXVECTOR4& color, float intensity)
    {
        SetLinearColor(FindShaderParam(0, name), color, intensity);
    }
    void SetLinearColor3ByName(const char* name, const D3DXVECTOR3& color, float intensity)
    {
        SetLinearColor3(FindShaderParam(0, name), color, intensity);
    }
    void SetMatrixByName(const char* name, const D3DXMATRIX& value) { SetMatrix(FindShaderParam(0, name), value); }
    void SetMatrixArrayByName(const char* name, const D3DXMATRIX* values, uint32_t count)
    {
        SetMatrixArray(FindShaderParam(0, name), values, count);
    }
    void SetMatrixPointersByName(const char* name, const D3DXMATRIX* const* values, uint32_t count)
    {
        SetStageMatrixPointers(0, FindShaderParam(0, name), values, count);
    }
    void SetBytesByName(const char* name, const void* bytes, uint32_t count)
    {
        SetBytes(FindShaderParam(0, name), bytes, count);
    }
    void SetTextureByName(const char* name, CGFXResource* texture) { SetTexture(FindShaderParam(0, name), texture); }

    // The cached pass (tests and the benchmark read it).
    int32_t GetCachedGroup() const { return m_nCachedGroup; }
    const SShaderVariant* GetCachedVariant() const { return m_pCachedVariant; }

private:
    platform::D3DPRESENT_PARAMETERS MakeParameters() const;
    void TakeSurfaces();
    void DrawBlackOrPicture(const C2String& fileName);
    struct SShaderLoadCache;
    // A descriptor read for loading (see CDeviceShaders.cpp); null when the file does not open.
    static std::shared_ptr<const SGroupPlan> LoadGroupPlan(const C2String& path);
    void LoadGroup(int32_t group, const C2String& root, const SGroupPlan& plan, const C2String& stem,
                   SShaderLoadCache& cache);
    void ReleaseShaderObjects();
    void RecreateShaderObjects();
    void ReleaseForLostDevice();
    void RebuildAfterReset();
    void WriteAlphaRef();
    bool CreateVariantShader(SShaderVariant& variant, bool vertex, const std::vector<uint8_t>& code);
    // The variant's program of one stage (index in the plan's programs): made once per load and
    // program file, then shared.
    void LoadVariantShader(SShaderVariant& variant, bool vertex, const C2String& root, const C2String& stem,
                           const SGroupPlan& plan, int32_t index, SShaderLoadCache& cache);
    // Makes a variant's shaders on first use: once per program, shared with the variants of the same text.
    void MakeVariantShaders(SShaderVariant& variant);
    // A texture of class T over a platform texture of kind Platform, from image file bytes.
    template <class T, class Platform>
    platform::HRESULT CreateFromFile(const void* data, uint32_t size, T** inOut, bool shaderTexture, bool fullMip);

    platform::Window* m_pDeviceWindow;
    platform::Window* m_pPresentWindow;
    std::unique_ptr<platform::D3D9Device> m_d3d;
    platform::D3DRef<platform::D3D9SwapChain> m_swapChain;
    std::unique_ptr<CGFXTexture2D> m_pBackBuffer;
    std::unique_ptr<CGFXDepthStencil> m_pDepthStencil;
    A2Map<uint32_t, STechnique*> m_techniques[kGroupCount];
    // The shaders made on first use, by program text (see SetShadersMadeOnFirstUse).
    std::unique_ptr<std::map<const void*, SShaderVariant>> m_pMadeOnFirstUse;
    int32_t m_nCachedGroup = kNoGroup;
    uint32_t m_nCachedKey = 0;
    int32_t m_nCachedVertexType = 52;
    const SShaderVariant* m_pCachedVariant = nullptr;
    int32_t m_nPrimitiveType = platform::D3DPT_TRIANGLELIST;
    int32_t m_nStream0VertexCount = 0;
    int32_t m_nInstancingStreams = -1;
    int32_t m_nAlphaRef = 64;
    bool m_bAlphaTest = false;
    int32_t m_anScreenSize[2] = {0, 0};
    int32_t m_anBackBufferSize[2] = {0, 0};
    platform::D3DFORMAT m_backBufferFormat = platform::D3DFMT_X8R8G8B8;
    int32_t m_anPresentRect[4] = {0, 0, 0, 0};
    bool m_bFullScreen;
    bool m_bVSync;
    std::unique_ptr<CGFXVertexBuffer> m_pFullScreenQuad;
    CShaderParam* m_pAlphaRefParam = nullptr;
    platform::D3DRef<platform::D3D9Query> m_eventQuery;
    uint32_t m_nWaitLimit = platform::kQueryWaitLimitMilliseconds;
    // Set from the release of the device's resources until the reset that brings them back.
    bool m_bDeviceLost = false;
    bool m_bResetFailureLogged = false;
    A2Map<uint32_t, CShaderParam*> m_params;
    A2Map<uint32_t, SShaderSamplerDesc> m_samplers;
    int32_t m_nShaderLoads = 0;
};

// A renderer's cell for a parameter it sets often: resolved by name on first
// use and kept, so that a frame looks nothing up; every shader load marks the
// resolved cells unresolved again. Cells are process-wide (static) or live
// at least as long as their users; a cell leaves the list when destroyed.
class CShaderParamHandle
{
public:
    explicit CShaderParamHandle(const char* name) : m_pName(name) {}
    ~CShaderParamHandle();
    CShaderParamHandle(const CShaderParamHandle&) = delete;
    CShaderParamHandle& operator=(const CShaderParamHandle&) = delete;

    // The parameter, or null when no shader uses the name (or there is no device).
    CDevice::CShaderParam* Get();
    operator CDevice::CShaderParam*() { return Get(); }
    bool IsResolved() const { return m_eState == EState::Resolved; }
    // Called by the shader load for every listed cell.
    static void InvalidateAll();

private:
    enum class EState
    {
        Unresolved,
        Resolved,
    };
    const char* m_pName;
    CDevice::CShaderParam* m_pParam = nullptr;
    EState m_eState = EState::Unresolved;
};

// The process-wide device, null while there is none.
CDevice* GetDevice();
platform::D3D9Device* GetD3DDevice();
// Lets the process-wide device handle a lost or not yet reset device.
void CheckDeviceLost();
