#include "render/device/CDevice.h"

#include "app/core/C2Mouse.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "platform/D3DXTexture.h"
#include "platform/FatalMessage.h"
#include "render/device/CGFXDeviceObject.h"
#include "render/device/CGFXResource.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
std::atomic<CDevice*> g_pDevice{nullptr};

// The mouse moves the system cursor over the device's window, scaled from the back buffer.
bool CursorTargetOfDevice(C2Mouse::SCursorTarget& target)
{
    CDevice* device = g_pDevice.load();
    if (!device || !device->GetWindowHandle())
        return false;
    target.window = device->GetWindowHandle();
    target.width = device->GetBackBufferSize()[0];
    target.height = device->GetBackBufferSize()[1];
    return true;
}

uint8_t FloatToByte(float value, float gamma)
{
    if (!(value > 0.0f))
        return 0;
    float c = gamma == 1.0f ? value : std::pow(value, gamma);
    if (!(c < 1.0f))
        return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

uint16_t ReadHalf(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

float HalfToFloat(uint16_t h)
{
    const uint32_t sign = (h >> 15) & 1, exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
    return sign ? -value : value;
}
} // namespace

bool GetVertexTypeDesc(int32_t type, S2VertexTypeDesc& desc)
{
    switch (type)
    {
    case 0: // position (x, y) and texture coordinate (u, v)
        desc = S2VertexTypeDesc{16, 2};
        return true;
    default:
        desc = S2VertexTypeDesc{};
        return false;
    }
}

CDevice::CDevice(platform::Window* window, uint64_t deviceValue, const C2Size& size, bool windowed, bool vsync)
    : m_pWindow(window), m_pPresentWindow(reinterpret_cast<platform::Window*>(static_cast<uintptr_t>(deviceValue))),
      m_bWindowed(windowed), m_bVSync(vsync)
{
    m_anBackBufferSize[0] = size.cx;
    m_anBackBufferSize[1] = size.cy;
    m_d3d = platform::D3D9Device::Create(MakeParameters());
    if (!m_d3d)
    {
        platform::ShowFatalMessage(u"Initialization Error", u"DirectX 9.0c 2010 June or Later Required!");
        std::exit(1);
    }
    g_pDevice.store(this);
    C2Mouse::SetCursorTargetSource(&CursorTargetOfDevice);
    WrapSurfaces();
    m_d3d->SetRenderState(platform::D3DRS_ALPHATESTENABLE, 1);
}

CDevice::~CDevice()
{
    // Whatever is still held elsewhere keeps an empty shell.
    for (CGFXResource* resource : m_resources)
        resource->ReleaseResource();
    m_resources.clear();
    m_params.DeleteAll();
    CDevice* self = this;
    g_pDevice.compare_exchange_strong(self, nullptr);
    m_pBackBuffer.reset();
    m_pDepthStencil.reset();
    m_d3d.reset();
}

platform::D3DPRESENT_PARAMETERS CDevice::MakeParameters() const
{
    platform::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = m_anBackBufferSize[0] > 0 ? static_cast<uint32_t>(m_anBackBufferSize[0]) : 0;
    params.BackBufferHeight = m_anBackBufferSize[1] > 0 ? static_cast<uint32_t>(m_anBackBufferSize[1]) : 0;
    params.hDeviceWindow = m_pWindow;
    params.Windowed = m_bWindowed;
    params.SwapEffect = m_bVSync ? platform::D3DSWAPEFFECT_FLIP : platform::D3DSWAPEFFECT_DISCARD;
    params.PresentationInterval =
        m_bVSync ? platform::D3DPRESENT_INTERVAL_ONE : platform::D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

void CDevice::WrapSurfaces()
{
    m_pBackBuffer = std::make_unique<CGFXTextureBase>(m_d3d->GetBackBuffer());
    m_pDepthStencil = std::make_unique<CGFXTextureBase>(m_d3d->GetAutoDepthStencil());
}

void CDevice::GetScreenSize(int32_t& width, int32_t& height) const
{
    width = m_anBackBufferSize[0];
    height = m_anBackBufferSize[1];
}

void CDevice::AddResource(CGFXResource* resource)
{
    m_resources.insert(resource);
}

void CDevice::RemoveResource(CGFXResource* resource)
{
    m_resources.erase(resource);
}

void CDevice::LoadShaders()
{
    // The compiled shaders and their descriptors come with the shader system;
    // the parameter table lives on, so cached handles stay valid.
    ++m_nShaderLoads;
}

void CDevice::ReloadShaders()
{
    LoadShaders();
}

bool CDevice::CreateTexture2D(const S2TextureDesc& desc, const S2InitialData* initial, CGFXTextureBase*& texture)
{
    texture = nullptr;
    const bool depth = (desc.nFlags & S2TextureDesc::kFlagDepthStencil) != 0;
    uint32_t usage = 0;
    if (depth)
        usage |= platform::D3D9Texture::kUsageDepthStencil;
    if (desc.nFlags & S2TextureDesc::kFlagRenderTarget)
        usage |= platform::D3D9Texture::kUsageRenderTarget;
    auto created = m_d3d->CreateTexture(desc.nWidth, desc.nHeight, desc.nMipLevels == 0 ? 1 : desc.nMipLevels,
                                        usage, static_cast<platform::D3DFORMAT>(desc.nFormat));
    if (!created)
        return false;
    if (initial && initial->pData && !platform::IsBlockCompressed(created->GetFormat()))
    {
        const size_t row = static_cast<size_t>(desc.nWidth) * platform::FormatUnitBytes(created->GetFormat());
        if (initial->nRowPitch >= row)
        {
            std::vector<uint8_t>& level = created->Level(0);
            const uint8_t* source = static_cast<const uint8_t*>(initial->pData);
            for (uint32_t y = 0; y < desc.nHeight; ++y)
                std::memcpy(level.data() + y * row, source + static_cast<size_t>(y) * initial->nRowPitch, row);
        }
    }
    if (depth)
        texture = new CGFXDepthStencil(std::move(created));
    else if (desc.nFlags & S2TextureDesc::kFlagLockable)
        texture = new CGFXLockableTexture2D(std::move(created));
    else
        texture = new CGFXTexture2D(std::move(created));
    return true;
}

bool CDevice::CreateTextureFromMemory(const void* data, uint32_t size, CGFXTexture2D*& texture, bool, bool)
{
    // The picture keeps the mip levels its file holds.
    auto created = platform::CreateTextureFromFileInMemory(*m_d3d, data, size);
    if (!created)
        return false;
    if (texture)
        texture->Replace(std::move(created));
    else
        texture = new CGFXTexture2D(std::move(created));
    return true;
}

platform::HRESULT CDevice::CreateBuffer(const S2BufferDesc& desc, const void* initial, uint32_t, uint32_t stride,
                                        CGFXBuffer*& buffer)
{
    buffer = nullptr;
    if (desc.nKind != S2BufferDesc::kVertexBuffer && desc.nKind != S2BufferDesc::kIndexBuffer)
        return platform::E_FAIL;
    auto created = m_d3d->CreateVertexBuffer(desc.nByteSize);
    if (!created)
        return platform::E_FAIL;
    if (initial)
        std::memcpy(created->Bytes().data(), initial, desc.nByteSize);
    buffer = new CGFXBuffer(std::move(created), desc.nKind, stride);
    return platform::D3D_OK;
}

bool CDevice::CopyBackBufferToArchive(C2Archive& archive, CGFXTextureBase* target, float gamma)
{
    const platform::D3D9Texture* texture = target ? target->GetTexture() : m_d3d->GetBackBuffer();
    if (!texture)
        return false;
    const platform::D3DFORMAT format = texture->GetFormat();
    const uint32_t width = texture->GetWidth(), height = texture->GetHeight();
    const uint64_t pixelCount = static_cast<uint64_t>(width) * height;
    const std::vector<uint8_t>& bytes = texture->Level(0);
    std::vector<uint8_t> argb(static_cast<size_t>(pixelCount) * 4);
    switch (format)
    {
    case platform::D3DFMT_A8R8G8B8:
    case platform::D3DFMT_X8R8G8B8:
        std::memcpy(argb.data(), bytes.data(), argb.size());
        break;
    case platform::D3DFMT_A16B16G16R16F:
        for (uint64_t i = 0; i < pixelCount; ++i)
        {
            const uint8_t* p = bytes.data() + i * 8;
            argb[i * 4 + 0] = FloatToByte(HalfToFloat(ReadHalf(p + 4)), gamma);
            argb[i * 4 + 1] = FloatToByte(HalfToFloat(ReadHalf(p + 2)), gamma);
            argb[i * 4 + 2] = FloatToByte(HalfToFloat(ReadHalf(p + 0)), gamma);
            argb[i * 4 + 3] = FloatToByte(HalfToFloat(ReadHalf(p + 6)), 1.0f);
        }
        break;
    case platform::D3DFMT_A32B32G32R32F:
        for (uint64_t i = 0; i < pixelCount; ++i)
        {
            float c[4];
            std::memcpy(c, bytes.data() + i * 16, 16);
            argb[i * 4 + 0] = FloatToByte(c[2], gamma);
            argb[i * 4 + 1] = FloatToByte(c[1], gamma);
            argb[i * 4 + 2] = FloatToByte(c[0], gamma);
            argb[i * 4 + 3] = FloatToByte(c[3], 1.0f);
        }
        break;
    default:
        return false;
    }
    archive.WriteInt32(static_cast<int32_t>(width));
    archive.WriteInt32(static_cast<int32_t>(height));
    archive.WriteInt32(static_cast<int32_t>(pixelCount * 4));
    archive.Write(argb.data(), static_cast<uint32_t>(argb.size()));
    return true;
}

void CDevice::BeginScene()
{
    m_d3d->BeginScene();
}

void CDevice::EndScene()
{
    m_d3d->EndScene();
}

void CDevice::Present()
{
    m_d3d->Present(m_pPresentWindow);
}

void CDevice::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil)
{
    m_d3d->Clear(flags, color, depth, stencil);
}

void CDevice::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ, float maxZ)
{
    m_d3d->SetViewport(platform::D3DVIEWPORT9{x, y, width, height, minZ, maxZ});
}

void CDevice::SetRenderTargets(CGFXTextureBase* const* targets, uint32_t count, CGFXTextureBase* depth)
{
    for (uint32_t i = 0; i < platform::D3D9Device::kMaxRenderTargets; ++i)
    {
        CGFXTextureBase* target = i < count ? targets[i] : nullptr;
        if (i == 0 && target == nullptr)
            continue;
        m_d3d->SetRenderTarget(i, target ? target->GetTexture() : nullptr);
    }
    m_d3d->SetDepthStencilSurface(depth ? depth->GetTexture() : nullptr);
}

S2ShaderParam* CDevice::GetShaderParam(const char* name)
{
    return FindShaderParam(-1, name);
}

S2ShaderParam* CDevice::FindShaderParam(int32_t stage, const char* name)
{
    if (name == nullptr || *name == 0)
        return nullptr;
    const uint32_t hash = HashNameA(name);
    S2ShaderParam* param = m_params.FindValue(hash);
    if (!param)
    {
        param = new S2ShaderParam{hash, stage};
        m_params.Set(hash, param);
    }
    return param;
}

void CDevice::SetTexture(S2ShaderParam* param, CGFXTextureBase* texture)
{
    if (param)
        m_d3d->SetEffectTexture(param->nNameHash, texture ? texture->GetTexture() : nullptr);
}

void CDevice::SetStageVector2(S2ShaderParam* param, const D3DXVECTOR2& value)
{
    if (param)
    {
        const float values[2] = {value.x, value.y};
        m_d3d->SetEffectValue(param->nNameHash, values, 2);
    }
}

void CDevice::SetStageFloat(S2ShaderParam* param, float value)
{
    if (param)
        m_d3d->SetEffectValue(param->nNameHash, &value, 1);
}

void CDevice::ApplyShaderPass(uint32_t techniqueHash, uint32_t pass, bool)
{
    m_d3d->BeginPass(techniqueHash, pass);
}

void CDevice::SetVertexType(int32_t type)
{
    m_d3d->SetVertexType(static_cast<uint32_t>(type));
}

void CDevice::SetStreamSources(CGFXBuffer* buffer, uint32_t stride)
{
    m_d3d->SetStreamSource(0, buffer ? buffer->GetBuffer() : nullptr, 0, stride);
}

void CDevice::DrawPrimitive(uint32_t vertexCount)
{
    uint32_t primitives = 0;
    switch (m_nPrimitiveType)
    {
    case platform::D3DPT_TRIANGLESTRIP:
    case platform::D3DPT_TRIANGLEFAN:
        primitives = vertexCount >= 3 ? vertexCount - 2 : 0;
        break;
    case platform::D3DPT_TRIANGLELIST:
        primitives = vertexCount / 3;
        break;
    case platform::D3DPT_LINELIST:
        primitives = vertexCount / 2;
        break;
    case platform::D3DPT_LINESTRIP:
        primitives = vertexCount >= 2 ? vertexCount - 1 : 0;
        break;
    default:
        primitives = vertexCount;
        break;
    }
    m_d3d->DrawPrimitive(static_cast<platform::D3DPRIMITIVETYPE>(m_nPrimitiveType), 0, primitives);
}

void CDevice::SetRenderState(platform::D3DRENDERSTATETYPE state, uint32_t value)
{
    m_d3d->SetRenderState(state, value);
}

void CDevice::OnStateChanged()
{
    m_bAlphaTest = m_d3d->GetRenderState(platform::D3DRS_ALPHATESTENABLE) != 0;
}

void CDevice::SetAlphaTest(bool on)
{
    m_bAlphaTest = on;
    m_d3d->SetRenderState(platform::D3DRS_ALPHATESTENABLE, on ? 1u : 0u);
    const float reference = on ? static_cast<float>(m_d3d->GetRenderState(platform::D3DRS_ALPHAREF)) / 255.0f : 0.0f;
    SetStageFloat(GetShaderParam(kAlphaRefParam), reference);
}

bool CDevice::CheckDeviceLost()
{
    const platform::HRESULT level = m_d3d->TestCooperativeLevel();
    if (level == platform::D3D_OK)
    {
        m_bPaused = false;
        return true;
    }
    if (!m_bPaused)
        NotifyDeviceObjectsLost();
    m_bPaused = true;
    if (level != platform::D3DERR_DEVICENOTRESET)
        return false;
    m_pBackBuffer.reset();
    m_pDepthStencil.reset();
    if (m_d3d->Reset(MakeParameters()) != platform::D3D_OK)
    {
        WrapSurfaces();
        return false;
    }
    WrapSurfaces();
    NotifyDeviceObjectsReset();
    m_bPaused = false;
    return true;
}

CDevice* GetDevice()
{
    return g_pDevice.load();
}

platform::D3D9Device* GetD3DDevice()
{
    CDevice* device = GetDevice();
    return device ? device->GetD3D() : nullptr;
}

bool CheckDeviceLost()
{
    CDevice* device = GetDevice();
    return device ? device->CheckDeviceLost() : false;
}
