// The shader half of the device: parameters, bindings, technique tables,
// loading from the descriptors and compiled shaders, and the selection of a
// pass with its uploads.
#include "render/device/d3d/CDevice.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/DebugOutput.h"
#include "platform/FatalMessage.h"
#include "platform/FileSystem.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/device/shaders/ShaderBuild.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace
{
// One effect file; its position in the table below is the group number used throughout the device.
struct SGroup
{
    const char16_t* file;
    bool loaded;
};
// The order is part of the contract: group 2, for example, has to stay PostProcess.fx because
// callers pass the number. A false flag skips the group at load unless the extra mask names it.
constexpr SGroup kGroups[CDevice::kGroupCount] = {
    {u"Static.fx", true},          {u"Effect.fx", true},
    {u"PostProcess.fx", true},     {u"Deferred.fx", false},
    {u"Particles.fx", true},       {u"Debug.fx", false},
    {u"Reflection.fx", true},      {u"Shadow.fx", true},
    {u"Standard.fx", false},       {u"Standard_Forward.fx", true},
    {u"Standard_Forward_RS.fx", true}, {u"Standard_Forward_Degraded.fx", true},
    {u"Billboard.fx", false},
};

std::atomic<uint64_t> g_nParamLookups{0};
// Read once by LoadShaders, so a change takes effect at the next load and leaves the shaders
// already loaded in their mode.
std::atomic<bool> g_bShadersMadeOnFirstUse{false};
std::atomic<uint32_t> g_nExtraLoadedGroups{0};

// The cached handles resolved so far: the graphics thread's, but a handle may die on another thread.
// Never destroyed: handles are often statics of other files, which may go after these.
struct SHandleList
{
    std::mutex lock;
    std::vector<CShaderParamHandle*> handles;
};

SHandleList& Handles()
{
    static auto* list = new SHandleList();
    return *list;
}

// Turns a descriptor's kind into a parameter type. The five kinds 3 to 7 share the texture type;
// an unknown kind becomes PARAM_OTHER, which gets no value buffer and which Apply uploads nothing
// for.
int32_t ParamTypeOfKind(int32_t kind)
{
    switch (kind)
    {
    case 0:
        return CDevice::PARAM_BOOL;
    case 1:
        return CDevice::PARAM_INT;
    case 2:
        return CDevice::PARAM_FLOAT;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return CDevice::PARAM_TEXTURE;
    default:
        return CDevice::PARAM_OTHER;
    }
}

// False means the mode is outside the table and value is untouched; the caller then leaves that
// sampler state as the device has it.
bool AddressMode(int32_t mode, uint32_t& value)
{
    static const uint32_t kModes[] = {D3DTADDRESS_CLAMP, D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_BORDER};
    if (mode < 0 || mode > 3)
        return false;
    value = kModes[mode];
    return true;
}

bool FilterMode(int32_t mode, uint32_t& value)
{
    static const uint32_t kFilters[] = {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};
    if (mode < 0 || mode > 2)
        return false;
    value = kFilters[mode];
    return true;
}

} // namespace

const char16_t* CDevice::GetGroupFileName(int32_t group)
{
    return group >= 0 && group < kGroupCount ? kGroups[group].file : nullptr;
}

// Answers from the table alone, without the groups that SetExtraLoadedGroups adds.
bool CDevice::IsGroupLoaded(int32_t group)
{
    return group >= 0 && group < kGroupCount && kGroups[group].loaded;
}

void CDevice::SetShadersMadeOnFirstUse(bool onFirstUse)
{
    g_bShadersMadeOnFirstUse = onFirstUse;
}

void CDevice::SetExtraLoadedGroups(uint32_t mask)
{
    // Bit n adds group n at the next load: a mask of 0x8 adds group 3, Deferred.fx.
    g_nExtraLoadedGroups = mask;
}

bool CDevice::AreShadersMadeOnFirstUse()
{
    return g_bShadersMadeOnFirstUse;
}

uint64_t CDevice::GetParamLookupCount()
{
    return g_nParamLookups.load();
}

// ---- parameters ------------------------------------------------------------------

CDevice::CShaderParam::CShaderParam(const C2String& name, int32_t type, int32_t count)
    : Name(name), m_nType(type), m_nCount(count)
{
    // The buffer holds 4 bytes per value and at least one whole register of 16 bytes. A count of 1
    // gives 16 bytes and a count of 16 gives 64; a negative count is taken as 0. Textures and
    // other types have no buffer.
    if (type == PARAM_FLOAT || type == PARAM_INT || type == PARAM_BOOL)
        m_buffer.assign(std::max<size_t>(16, 4 * static_cast<size_t>(std::max(count, 0))), 0);
}

CDevice::CShaderParam::~CShaderParam() = default;

// Copies no more than the buffer holds and records how much the next upload sends, at least one
// register. Writing 4 bytes sets the upload size to 16, the other 12 bytes keeping what they held;
// writing 100 bytes into a 64-byte buffer keeps the first 64.
void CDevice::CShaderParam::WriteBounded(const void* bytes, uint32_t count)
{
    const uint32_t b = std::min(count, GetCapacity());
    if (b > 0)
        std::memcpy(m_buffer.data(), bytes, b);
    m_nUploadSize = std::max(16u, b);
    // An empty mask marks the value as not yet uploaded for either stage, so the next cached apply
    // sends it.
    m_nUploadMask = 0;
}

void CDevice::CShaderParam::SetTexture(D3D9BaseTexture* texture)
{
    m_texture = D3DRef<D3D9BaseTexture>(texture);
    m_nUploadMask = 0;
}

void CDevice::SetBool(CShaderParam* param, bool value)
{
    // Widened to four bytes because Apply reads a boolean back as a 32-bit integer.
    const int32_t word = value ? 1 : 0;
    if (param)
        param->Write(&word, 4);
}

void CDevice::SetInt(CShaderParam* param, int32_t value)
{
    if (param)
        param->Write(&value, 4);
}

void CDevice::SetFloat(CShaderParam* param, float value)
{
    if (param)
        param->Write(&value, 4);
}

void CDevice::SetFloatArray(CShaderParam* param, const float* values, uint32_t count)
{
    // The product is formed in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits, and here
    // becomes UINT32_MAX.
    if (param && values)
        param->Write(values, static_cast<uint32_t>(std::min<uint64_t>(4ull * count, UINT32_MAX)));
}

// Raises red, green and blue to the power 2.2, then scales them by k; alpha passes through
// unscaled. A component of 0.5 with k = 2 gives about 0.218 * 2 = 0.435. Components must not be
// negative, as pow returns NaN for a negative base with this exponent.
D3DXVECTOR4 CDevice::LinearColor(const D3DXVECTOR4& color, float k)
{
    return D3DXVECTOR4(std::pow(color.x, 2.2f) * k, std::pow(color.y, 2.2f) * k, std::pow(color.z, 2.2f) * k, color.w);
}

void CDevice::SetLinearColor(CShaderParam* param, const D3DXVECTOR4& color, float k)
{
    const D3DXVECTOR4 linear = LinearColor(color, k);
    const float v[4] = {linear.x, linear.y, linear.z, linear.w};
    if (param)
        param->Write(v, 16);
}

void CDevice::SetLinearColor3(CShaderParam* param, const D3DXVECTOR3& color, float k)
{
    // The fourth value is fixed at 1 so that a full register is written.
    const float v[4] = {std::pow(color.x, 2.2f) * k, std::pow(color.y, 2.2f) * k, std::pow(color.z, 2.2f) * k, 1.0f};
    if (param)
        param->Write(v, 16);
}

void CDevice::SetMatrix(CShaderParam* param, const D3DXMATRIX& value)
{
    if (param)
        param->Write(&value, 64);
}

void CDevice::SetMatrixArray(CShaderParam* param, const D3DXMATRIX* values, uint32_t count)
{
    if (param && values)
        param->Write(values, static_cast<uint32_t>(std::min<uint64_t>(64ull * count, UINT32_MAX)));
}

// Gathers matrices that lie apart in memory into one run, since a parameter is written from a
// single block. The stage argument is ignored.
void CDevice::SetStageMatrixPointers(int32_t, CShaderParam* param, const D3DXMATRIX* const* values, uint32_t count)
{
    if (param == nullptr || values == nullptr)
        return;
    // The scratch of the original held 64 matrices and took no more.
    static D3DXMATRIX scratch[kMaxMatrixPointers];
    count = std::min<uint32_t>(count, kMaxMatrixPointers);
    for (uint32_t i = 0; i < count; ++i)
        if (values[i])
            scratch[i] = *values[i];
    param->Write(scratch, 64 * count);
}

void CDevice::SetBytes(CShaderParam* param, const void* bytes, uint32_t count)
{
    if (param && bytes)
        param->Write(bytes, count);
}

// A null resource is ignored, so the parameter keeps the texture it had rather than being cleared.
void CDevice::SetTexture(CShaderParam* param, CGFXResource* texture)
{
    if (param && texture)
        param->SetTexture(texture->GetShaderResourceView());
}

CDevice::CShaderParam* CDevice::FindShaderParam(int32_t, const char* name)
{
    // Relaxed order is enough for a plain count that no other data depends on. Lookups with a null
    // name are counted too.
    g_nParamLookups.fetch_add(1, std::memory_order_relaxed);
    if (name == nullptr)
        return nullptr;
    // The table is filled under HashName of the UTF-16 name, so HashNameA has to give the same
    // hash for the same name or the lookup finds nothing.
    return m_params.FindValue(HashNameA(name));
}

// ---- bindings --------------------------------------------------------------------

void CDevice::CShaderPassParam::Apply(bool onlyIfChanged) const
{
    Apply(onlyIfChanged, nullptr);
}

// Sends the parameter's stored value to the register or sampler this binding names. With
// onlyIfChanged it does nothing when the value has not been written since this stage last received
// it. A binding without a parameter is skipped.
void CDevice::CShaderPassParam::Apply(bool onlyIfChanged, D3D9Device* device) const
{
    CShaderParam* param = m_pParam;
    if (param == nullptr)
        return;
    // Stage 0 (vertex) owns bit 1 and stage 2 (pixel) owns bit 2, so a mask of 3 means both stages
    // are current. Another stage has no bit and uploads nothing.
    const uint8_t stageFlag = m_nStage == 0 ? 1 : (m_nStage == 2 ? 2 : 0);
    if (onlyIfChanged && (param->m_nUploadMask & stageFlag))
        return;
    // A full upload leaves the stage as current as a cached one does: clearing the mask here made the next cached
    // apply of the same pass upload every binding a second time.
    param->m_nUploadMask |= stageFlag;
    if (device == nullptr && (device = GetD3DDevice()) == nullptr)
        return;

    auto upload = [&](const float* values, uint32_t registers) {
        if (m_nStage == 0)
            device->SetVertexShaderConstantF(m_nRegister, values, registers);
        else if (m_nStage == 2)
            device->SetPixelShaderConstantF(m_nRegister, values, registers);
    };
    switch (param->m_nType)
    {
    case PARAM_FLOAT:
        // The size is that of the last write, not of the whole buffer: a 64-byte matrix fills four
        // registers, and one register of an array is sent when only that much was written.
        if (param->m_nUploadSize / 16 > 0)
            upload(reinterpret_cast<const float*>(param->m_buffer.data()), param->m_nUploadSize / 16);
        break;
    case PARAM_INT:
    {
        // Integers travel through the float constant registers, repeated in the four components: 3
        // arrives as (3, 3, 3, 3), whichever component the shader reads.
        int32_t value = 0;
        std::memcpy(&value, param->m_buffer.data(), 4);
        const float f = static_cast<float>(value);
        const float v[4] = {f, f, f, f};
        upload(v, 1);
        break;
    }
    case PARAM_BOOL:
    {
        int32_t value = 0;
        std::memcpy(&value, param->m_buffer.data(), 4);
        const float f = value != 0 ? 1.0f : 0.0f;
        const float v[4] = {f, f, f, f};
        upload(v, 1);
        break;
    }
    case PARAM_TEXTURE:
    {
        // LoadGroup stores 255 for a unit that is absent or out of range, and such a binding ends
        // here.
        if (m_nSampler > 15 || (m_nStage != 0 && m_nStage != 2))
            break;
        // Direct3D 9 numbers the vertex samplers from D3DVERTEXTEXTURESAMPLER0, which is 257, so
        // vertex unit 1 is sampler 258 while pixel unit 1 is sampler 1.
        const uint32_t sampler = m_nStage == 2 ? m_nSampler : D3DVERTEXTEXTURESAMPLER0 + m_nSampler;
        if (device->SetTexture(sampler, param->m_texture.Get()) != D3D_OK)
            break;
        // A null texture has by now been set, which unbinds the sampler; its states matter only
        // when there is something to sample.
        if (m_pSampler == nullptr || !param->m_texture)
            break;
        // A pass applied again and again (each batch of text) finds the device holding its
        // states already: only a state that differs is set.
        auto set = [&](D3DSAMPLERSTATETYPE type, uint32_t state) {
            if (device->GetSamplerState(sampler, type) != state)
                device->SetSamplerState(sampler, type, state);
        };
        // Shared by the tests below; it is used only after a mode was recognised, so a value left
        // from the previous state is never set by mistake.
        uint32_t value = 0;
        if (AddressMode(m_pSampler->AddressU, value))
            set(D3DSAMP_ADDRESSU, value);
        if (AddressMode(m_pSampler->AddressV, value))
            set(D3DSAMP_ADDRESSV, value);
        if (AddressMode(m_pSampler->AddressW, value))
            set(D3DSAMP_ADDRESSW, value);
        if (FilterMode(m_pSampler->MinFilter, value))
            set(D3DSAMP_MINFILTER, value);
        if (FilterMode(m_pSampler->MagFilter, value))
            set(D3DSAMP_MAGFILTER, value);
        if (FilterMode(m_pSampler->MipFilter, value))
            set(D3DSAMP_MIPFILTER, value);
        // A bias under -100 leaves the device's bias as it is.
        if (m_pSampler->MipMapLodBias >= -100.0f)
        {
            // The device takes this float state as its raw bits in an integer: -1.0 is passed as
            // 0xBF800000, not as a converted number.
            uint32_t bits = 0;
            std::memcpy(&bits, &m_pSampler->MipMapLodBias, 4);
            set(D3DSAMP_MIPMAPLODBIAS, bits);
        }
        set(D3DSAMP_BORDERCOLOR, static_cast<uint32_t>(m_pSampler->BorderColor));
        break;
    }
    default:
        break;
    }
}

// ---- passes ----------------------------------------------------------------------

void CDevice::ForgetShaderPass()
{
    // The null variant pointer alone closes the fast path of ApplyShaderPass; the other values
    // name no real pass. This has to run before techniques are deleted, or the pointer would
    // outlive its variant.
    m_nCachedGroup = kNoGroup;
    m_nCachedKey = 0;
    m_nCachedVertexType = VITX_COUNT;
    m_pCachedVariant = nullptr;
}

const CDevice::STechnique* CDevice::FindTechnique(int32_t group, uint32_t key) const
{
    if (group < 0 || group >= kGroupCount)
        return nullptr;
    return m_techniques[group].FindValue(key);
}

// Makes one technique's variant for a vertex type current and uploads its parameters. The fast
// path serves a repeat of the cached pass; otherwise the variant is looked up, its shaders are
// made if still due, and the device is set. An unknown group, technique or vertex type gives
// E_FAIL with the cached pass unchanged.
HRESULT CDevice::ApplyShaderPass(int32_t group, uint32_t techniqueKey, int32_t vertexType, bool useCache)
{
    // The cached pass needs no lookup: every change of the tables forgets it.
    if (useCache && m_pCachedVariant && group == m_nCachedGroup && techniqueKey == m_nCachedKey &&
        vertexType == m_nCachedVertexType)
    {
        // Only parameters written since their last upload to the binding's stage are sent again.
        for (const CShaderPassParam& binding : m_pCachedVariant->m_bindings)
            binding.Apply(true, m_d3d.get());
        return D3D_OK;
    }
    STechnique* technique = group >= 0 && group < kGroupCount ? m_techniques[group].FindValue(techniqueKey) : nullptr;
    if (technique == nullptr || vertexType < 0 || vertexType >= VITX_COUNT)
        return E_FAIL;
    SShaderVariant& variant = technique->m_variants[vertexType];
    // No declaration means that the descriptor gave no pass for this vertex type, or that
    // ReleaseShaderObjects dropped it and it was not made again.
    if (!variant.m_declaration)
        return E_FAIL;
    if (!variant.m_bShadersMade)
        MakeVariantShaders(variant);
    const bool changed = !useCache || group != m_nCachedGroup || techniqueKey != m_nCachedKey ||
                         vertexType != m_nCachedVertexType || m_pCachedVariant != &variant;
    if (changed)
    {
        HRESULT result = m_d3d->SetVertexDeclaration(variant.m_declaration.Get());
        if (result != D3D_OK)
            return result;
        if ((result = m_d3d->SetVertexShader(variant.m_vertexShader.Get())) != D3D_OK)
            return result;
        m_d3d->SetPixelShader(variant.m_pixelShader.Get());
    }
    // After a change of pass every binding is uploaded whatever its mask says: the mask records
    // that a stage received the value, not in which register, and another pass may have used the
    // register since.
    for (const CShaderPassParam& binding : variant.m_bindings)
        binding.Apply(!changed, m_d3d.get());
    m_nCachedGroup = group;
    m_nCachedKey = techniqueKey;
    m_nCachedVertexType = vertexType;
    // The pointer stays valid because techniques are allocated one by one and hold their variants
    // inside; only deleting the technique ends it.
    m_pCachedVariant = &variant;
    return D3D_OK;
}

// ---- loading ---------------------------------------------------------------------

bool CDevice::CreateVariantShader(SShaderVariant& variant, bool vertex, const std::vector<uint8_t>& code)
{
    // Missing code is a plain failure that never reaches the device; the variant keeps the shader
    // it had.
    if (code.empty())
        return false;
    const auto size = static_cast<uint32_t>(code.size());
    if (vertex)
        return m_d3d->CreateVertexShader(code.data(), size, variant.m_vertexShader.Out()) == D3D_OK;
    return m_d3d->CreatePixelShader(code.data(), size, variant.m_pixelShader.Out()) == D3D_OK;
}

// What a load takes from one descriptor, without its strings: the techniques in
// the descriptor's order, their passes and each pass's parameter records, the
// names once each. A descriptor is read into one of these once per process for
// each distinct text (devices made again and again, as tests make them, and shader
// reloads read the same files), which keeps the per-device load free of copies.
struct CDevice::SGroupPlan
{
    struct SParam
    {
        // The hash of the name, which is also the key of the device's parameter and sampler
        // tables.
        uint32_t hash;
        int32_t name; // index in names
        int32_t type; // PARAM_...
        // Number of 4-byte values, components times array size.
        int32_t count;
        int32_t stage;
        int32_t reg;
        int32_t unit;
    };
    struct SPass
    {
        int32_t vertexType;
        int32_t vertexProgram; // index in programs, -1 for none
        int32_t pixelProgram;
        // A slice of params: a first of 5 and a count of 3 mean records 5, 6 and 7. byHash is
        // sliced by the same pair.
        uint32_t firstParam;
        uint32_t paramCount;
    };
    struct STechnique
    {
        uint32_t key;
        uint32_t firstPass;
        uint32_t passCount;
    };
    std::vector<STechnique> techniques;
    std::vector<SPass> passes;
    std::vector<SParam> params;
    // Per pass, over the same range as its records: their indices in name-hash order (stable), the order
    // of a variant's bindings.
    std::vector<uint32_t> byHash;
    std::vector<C2String> names;
    std::vector<C2String> programs; // the program file names the passes give
};

namespace
{
// Flattens a descriptor into the plan's arrays. Techniques refer to runs of passes, and passes to
// runs of parameter records, so a technique's passes and a pass's records have to be appended
// without a gap.
std::shared_ptr<const CDevice::SGroupPlan> MakeGroupPlan(const C2QZSDDataIO& descriptor)
{
    auto plan = std::make_shared<CDevice::SGroupPlan>();
    std::map<std::u16string, int32_t> names, programs;
    // Gives a text its index in the list and appends it on first sight. The texts A, B, A give 0,
    // 1, 0 and a list of two.
    auto indexOf = [](std::map<std::u16string, int32_t>& seen, std::vector<C2String>& list, const C2String& text) {
        const auto [it, fresh] = seen.try_emplace(std::u16string(ViewOf(text)), static_cast<int32_t>(list.size()));
        if (fresh)
            list.push_back(text);
        return it->second;
    };
    for (int32_t t = 0; t < descriptor.GetTechniqueCount(); ++t)
    {
        C2String name;
        uint32_t key = 0;
        int32_t passCount = 0;
        descriptor.GetTechnique(t, name, key, passCount);
        // The pass count starts at 0 and grows with each pass kept; taking the descriptor's count
        // would run into the next technique's passes whenever one is skipped.
        CDevice::SGroupPlan::STechnique technique{key, static_cast<uint32_t>(plan->passes.size()), 0};
        for (int32_t p = 0; p < passCount; ++p)
        {
            const C2QZSDDataIO::SShaderPassDesc* pass = descriptor.FindPass(key, p);
            // A pass for no known vertex type has no variant to fill.
            if (pass == nullptr || pass->VertexType < 0 || pass->VertexType >= VITX_COUNT)
                continue;
            CDevice::SGroupPlan::SPass planned{pass->VertexType, -1, -1, static_cast<uint32_t>(plan->params.size()),
                                               static_cast<uint32_t>(pass->Parameters.GetCount())};
            if (pass->VertexShader.GetLength() > 0)
                planned.vertexProgram = indexOf(programs, plan->programs, pass->VertexShader);
            if (pass->PixelShader.GetLength() > 0)
                planned.pixelProgram = indexOf(programs, plan->programs, pass->PixelShader);
            // A record with 4 components and an array size of 2 counts 8 values, which later makes
            // a 32-byte buffer of two registers.
            for (const SShaderParameterDesc& desc : pass->Parameters)
                plan->params.push_back({HashName(UnitsOf(desc.Name)), indexOf(names, plan->names, desc.Name),
                                        ParamTypeOfKind(desc.Kind), static_cast<int32_t>(desc.Components) * desc.ArraySize,
                                        desc.Stage, desc.Register, desc.TextureUnit});
            // byHash grows in step with params, so its new part also starts at firstParam. Records
            // 5, 6, 7 with hashes 30, 10, 20 end up as 6, 7, 5.
            for (uint32_t i = planned.firstParam; i < planned.firstParam + planned.paramCount; ++i)
                plan->byHash.push_back(i);
            std::stable_sort(plan->byHash.begin() + planned.firstParam, plan->byHash.end(),
                             [&plan](uint32_t a, uint32_t b) { return plan->params[a].hash < plan->params[b].hash; });
            plan->passes.push_back(planned);
            ++technique.passCount;
        }
        plan->techniques.push_back(technique);
    }
    return plan;
}

// The plans read so far by descriptor text; a few, the most recent kept (a process loads a handful of descriptors).
struct SPlanCache
{
    static constexpr size_t kKept = 16;
    std::mutex lock;
    std::vector<std::pair<std::string, std::shared_ptr<const CDevice::SGroupPlan>>> entries; // oldest first
};

SPlanCache& PlanCache()
{
    static auto* cache = new SPlanCache();
    return *cache;
}
} // namespace

// Returns the plan for a descriptor file, from the cache when the same text was read before. The
// result is null when the file cannot be opened or is empty, and a plan without techniques when
// the descriptor yields none; LoadShaders treats both as fatal.
std::shared_ptr<const CDevice::SGroupPlan> CDevice::LoadGroupPlan(const C2String& path)
{
    std::string text;
    {
        // The archive ends with this block, before the descriptor opens the same path; the text is
        // copied out to outlast it.
        C2Archive archive;
        if (!archive.OpenRead(path, true))
            return nullptr;
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        archive.GetBuffer(&bytes, &size);
        if (bytes == nullptr || size == 0)
            return nullptr;
        text.assign(reinterpret_cast<const char*>(bytes), size);
    }
    SPlanCache& cache = PlanCache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        // The whole text is compared, not the path, so an edited file misses the cache and is read
        // anew, while equal files share one plan.
        for (const auto& entry : cache.entries)
            if (entry.first == text)
                return entry.second;
    }
    // Read as the descriptor reads itself, faults and messages included.
    C2QZSDDataIO descriptor(path, true);
    // Parsing runs outside the lock. Two threads that miss on the same text both parse it and both
    // add an entry; a later search returns the first one.
    std::shared_ptr<const SGroupPlan> plan = MakeGroupPlan(descriptor);
    if (plan->techniques.empty())
        return plan; // not kept: the caller stops, and a fault is reported each time
    std::lock_guard<std::mutex> guard(cache.lock);
    // With 16 entries held, the oldest goes. A load still using that plan keeps it alive through
    // its shared pointer.
    if (cache.entries.size() >= SPlanCache::kKept)
        cache.entries.erase(cache.entries.begin());
    cache.entries.emplace_back(std::move(text), plan);
    return plan;
}

// What one load has made, shared by the passes that name the same thing: the
// programs by file (many techniques' passes name one program) and the vertex
// declarations by type. A program is compiled once however many passes use it.
struct CDevice::SShaderLoadCache
{
    struct SProgram
    {
        // Set before the file is read, so a missing or refused program is tried once per load and
        // not again for each pass naming it.
        bool read = false;
        // Shared by the variants that use the program. The address of this vector also serves as
        // the program's identity when shaders are made on first use or made again.
        std::shared_ptr<const std::vector<uint8_t>> code;
        platform::D3DRef<platform::D3D9VertexShader> vertexShader;
        platform::D3DRef<platform::D3D9PixelShader> pixelShader;
    };
    std::map<std::u16string, SProgram> programs; // by path
    // Points into the map above, whose nodes do not move when programs are added.
    std::vector<SProgram*> groupPrograms;         // the current group's, by plan index
    platform::D3DRef<platform::D3D9VertexDeclaration> declarations[VITX_COUNT];
};

// Gives a variant its program by index in the plan. The per-group slot avoids building the path
// again, and the map by path avoids reading a file twice in one load. If reading failed, the
// variant receives empty code and no shader.
void CDevice::LoadVariantShader(SShaderVariant& variant, bool vertex, const C2String& root, const C2String& stem,
                                const SGroupPlan& plan, int32_t index, SShaderLoadCache& cache)
{
    // A reference to the slot, so that filling it below serves the later passes of the group.
    SShaderLoadCache::SProgram*& slot = cache.groupPrograms[static_cast<size_t>(index)];
    if (slot == nullptr)
    {
        const C2String path = root + stem + u"\\" + plan.programs[static_cast<size_t>(index)];
        slot = &cache.programs[std::u16string(ViewOf(path))];
        if (!slot->read)
        {
            slot->read = true;
            std::vector<uint8_t> code;
            if (ReadCompiledShader(path, code))
            {
                slot->code = std::make_shared<const std::vector<uint8_t>>(std::move(code));
                // On first use the pass that needs it makes it (MakeVariantShaders).
                SShaderVariant made;
                // The map exists only in first-use mode, so its presence is the test for that
                // mode. Without it the shader is made now, in a temporary variant whose references
                // are then copied to the slot.
                if (!m_pMadeOnFirstUse)
                {
                    if (CreateVariantShader(made, vertex, *slot->code))
                    {
                        slot->vertexShader = made.m_vertexShader;
                        slot->pixelShader = made.m_pixelShader;
                    }
                    else
                        OutputDebugStringA(("shader not accepted: " + Utf16ToUtf8(ViewOf(path)) + "\n").c_str());
                }
            }
        }
    }
    // False here is what makes ApplyShaderPass call MakeVariantShaders before the first draw.
    variant.m_bShadersMade = !m_pMadeOnFirstUse;
    if (vertex)
    {
        variant.m_vertexCode = slot->code;
        variant.m_vertexShader = slot->vertexShader;
    }
    else
    {
        variant.m_pixelCode = slot->code;
        variant.m_pixelShader = slot->pixelShader;
    }
}

// Makes the shaders a first-use load put off. Variants with the same code share one shader object
// through the map, keyed by the address of the code.
void CDevice::MakeVariantShaders(SShaderVariant& variant)
{
    // Set before anything is tried, so that a refused shader does not cost another attempt at each
    // draw.
    variant.m_bShadersMade = true;
    if (!m_pMadeOnFirstUse || !m_d3d)
        return;
    if (variant.m_vertexCode && !variant.m_vertexShader)
    {
        // Only the first variant with this code creates the shader. A refusal leaves an entry with
        // an empty reference, which later variants take over without asking the device again.
        auto [made, fresh] = m_pMadeOnFirstUse->try_emplace(variant.m_vertexCode.get());
        if (fresh && !CreateVariantShader(made->second, true, *variant.m_vertexCode))
            OutputDebugStringA("vertex shader not accepted\n");
        variant.m_vertexShader = made->second.m_vertexShader;
    }
    if (variant.m_pixelCode && !variant.m_pixelShader)
    {
        auto [made, fresh] = m_pMadeOnFirstUse->try_emplace(variant.m_pixelCode.get());
        if (fresh && !CreateVariantShader(made->second, false, *variant.m_pixelCode))
            OutputDebugStringA("pixel shader not accepted\n");
        variant.m_pixelShader = made->second.m_pixelShader;
    }
}

void CDevice::LoadGroup(int32_t group, const C2String& root, const SGroupPlan& plan, const C2String& stem,
                        SShaderLoadCache& cache)
{
    // The indices belong to this plan, so slots left from the previous group would name the wrong
    // programs.
    cache.groupPrograms.assign(plan.programs.size(), nullptr);
    // Per name of the plan, resolved once per group: its parameter, and what a binding of it uploads: the
    // parameter itself or, for a sampler of the global effect file, the sampler with its texture's parameter.
    struct SNamed
    {
        bool resolved = false;
        // The record's own parameter, whose size decides whether a binding fits; bound may differ
        // from it and may be null.
        CShaderParam* param = nullptr;
        CShaderParam* bound = nullptr;
        const SShaderSamplerDesc* sampler = nullptr;
    };
    std::vector<SNamed> named(plan.names.size());
    for (const SGroupPlan::STechnique& planned : plan.techniques)
    {
        // Owned by the technique table once Set below has stored it.
        auto* technique = new STechnique();
        for (uint32_t p = planned.firstPass; p < planned.firstPass + planned.passCount; ++p)
        {
            const SGroupPlan::SPass& pass = plan.passes[p];
            const int32_t vertexType = pass.vertexType;
            // Two passes of one vertex type share this variant: the later one replaces the
            // shaders, while the bindings of both are kept.
            SShaderVariant& variant = technique->m_variants[vertexType];
            platform::D3DRef<platform::D3D9VertexDeclaration>& declaration = cache.declarations[vertexType];
            if (!declaration)
            {
                const D3DVERTEXELEMENT9* elements = nullptr;
                GetVertexTypeDesc(vertexType, &elements, nullptr, nullptr);
                m_d3d->CreateVertexDeclaration(elements, declaration.Out());
            }
            variant.m_declaration = declaration;
            // A compiled shader that is missing or refused leaves the variant without it.
            variant.m_vertexShader.Reset();
            variant.m_pixelShader.Reset();
            variant.m_vertexCode.reset();
            variant.m_pixelCode.reset();
            if (pass.vertexProgram >= 0)
                LoadVariantShader(variant, true, root, stem, plan, pass.vertexProgram, cache);
            if (pass.pixelProgram >= 0)
                LoadVariantShader(variant, false, root, stem, plan, pass.pixelProgram, cache);
            // Every record makes its parameter, in the descriptor's order: the first declaration gives the size.
            const uint32_t end = pass.firstParam + pass.paramCount;
            for (uint32_t i = pass.firstParam; i < end; ++i)
            {
                const SGroupPlan::SParam& desc = plan.params[i];
                SNamed& name = named[static_cast<size_t>(desc.name)];
                if (name.resolved)
                    continue;
                name.resolved = true;
                // Parameters are shared by the groups, so a name that an earlier group declared
                // keeps the type and size it got there.
                name.param = m_params.FindValue(desc.hash);
                if (name.param == nullptr)
                {
                    name.param = new CShaderParam(plan.names[static_cast<size_t>(desc.name)], desc.type, desc.count);
                    m_params.Set(desc.hash, name.param);
                }
                name.bound = name.param;
                if (m_samplers.Contains(desc.hash))
                {
                    // Points into the sampler table, which LoadShaders fills before the groups and
                    // which must not change while bindings hold such pointers.
                    name.sampler = &m_samplers.Get(desc.hash);
                    // A sampler whose texture names no parameter binds nothing.
                    name.bound = m_params.FindValue(HashName(UnitsOf(name.sampler->Texture)));
                }
            }
            // The bindings in name-hash order (a second pass of the same type adds its own and sorts again).
            const bool sortAfter = !variant.m_bindings.IsEmpty();
            // k walks the pass's slice of byHash, not of params, which is what puts a first pass's
            // bindings in order without a sort.
            for (uint32_t k = pass.firstParam; k < end; ++k)
            {
                const SGroupPlan::SParam& desc = plan.params[plan.byHash[k]];
                const SNamed& name = named[static_cast<size_t>(desc.name)];
                // Only the vertex and pixel stages have registers here, and a binding must fit in them.
                if (desc.stage != 0 && desc.stage != 2)
                    continue;
                if (desc.reg >= 0)
                {
                    const int64_t limit = desc.stage == 0 ? kVertexRegisters : kPixelRegisters;
                    const int64_t registers = std::max<int64_t>(1, name.param->GetCapacity() / 16);
                    // A parameter of 64 bytes needs 4 registers: with a limit of 32 it fits at
                    // register 28 (28 + 4 = 32) but is left out at 29. Textures take sampler units
                    // instead and skip this test.
                    if (name.param->m_nType != PARAM_TEXTURE && desc.reg + registers > limit)
                        continue;
                }
                CShaderPassParam binding;
                binding.m_nNameHash = desc.hash;
                // A register that is negative or too large for 16 bits is stored as 0, and a unit
                // outside 0 to 254 as 255, which Apply passes over.
                binding.m_nRegister = static_cast<uint16_t>(desc.reg >= 0 && desc.reg <= 0xFFFF ? desc.reg : 0);
                binding.m_nSampler = static_cast<uint8_t>(desc.unit >= 0 && desc.unit < 255 ? desc.unit : 255);
                binding.m_nStage = desc.stage;
                // May be null for a sampler without a texture parameter; Apply then returns at
                // once.
                binding.m_pParam = name.bound;
                binding.m_pSampler = name.sampler;
                variant.m_bindings.Add(binding);
            }
            // Stable, so that where both passes bind the same name the earlier pass's binding
            // stays first.
            if (sortAfter)
                std::stable_sort(variant.m_bindings.begin(), variant.m_bindings.end(),
                                 [](const CShaderPassParam& a, const CShaderPassParam& b) {
                                     return a.m_nNameHash < b.m_nNameHash;
                                 });
        }
        // The table holds plain pointers, so a technique already stored under this key has to be
        // deleted before it is replaced.
        if (STechnique* old = m_techniques[group].FindValue(planned.key))
            delete old;
        m_techniques[group].Set(planned.key, technique);
    }
}

// Loads everything from an empty state in a fixed order: sources are built, the global samplers
// are read, then the groups, whose bindings look those samplers up. It serves for reloading too,
// as the old tables are dropped first. Without a device the tables stay empty.
void CDevice::LoadShaders()
{
    UnloadShaders();
    ++m_nShaderLoads;
    if (!m_d3d)
        return;
    // Where the effect sources lie, what is missing of their build is made first.
    BuildShaders(m_d3d.get());
    const C2String root = GetBaseDirectory() + u"CgShaders\\DX9\\";
    {
        C2QZSDDataIO globals(root + u"Globals.QZSD", true);
        for (int32_t i = 0; i < globals.GetSamplerCount(); ++i)
        {
            const SShaderSamplerDesc& sampler = globals.GetSampler(i);
            m_samplers.Set(HashName(UnitsOf(sampler.Name)), sampler);
            const uint32_t texture = HashName(UnitsOf(sampler.Texture));
            // Several samplers may name one texture; they share a single parameter, and making
            // another would lose the pointer to the first.
            if (!m_params.Contains(texture))
                m_params.Set(texture, new CShaderParam(sampler.Texture, PARAM_TEXTURE, 0));
        }
    }
    // The setting is fixed here for this load: the other methods ask whether the map exists, not
    // the flag.
    m_pMadeOnFirstUse.reset(g_bShadersMadeOnFirstUse ? new std::map<const void*, SShaderVariant>() : nullptr);
    SShaderLoadCache cache;
    for (int32_t group = 0; group < kGroupCount; ++group)
    {
        // A group is loaded when either its table flag or its bit in the mask is set: for group 3
        // the mask is shifted by 3 and its lowest bit tested.
        if (!kGroups[group].loaded && ((g_nExtraLoadedGroups.load() >> group) & 1u) == 0)
            continue;
        C2String stem(kGroups[group].file);
        StripExtension(stem);
        const C2String path = root + stem + u".QZSD";
        const std::shared_ptr<const SGroupPlan> plan = LoadGroupPlan(path);
        if (!plan || plan->techniques.empty())
        {
            // The renderer cannot draw without the group: the process ends (a failure, exit code 1).
            FatalExit(UnitsOf(path), u"Shader loading error", 1);
            return;
        }
        LoadGroup(group, root, *plan, stem, cache);
    }
    // Looked up after the groups, since they are what declares most names; it is null when none
    // declared this one.
    m_pAlphaRefParam = FindShaderParam(0, kAlphaRefParam);
}

// Empties the shader tables and frees what they own. Whatever points into them, the handles and
// the cached pass, is reset before the techniques and parameters are deleted.
void CDevice::UnloadShaders()
{
    // The cells point into the table freed below: they resolve again on their next use.
    CShaderParamHandle::InvalidateAll();
    ForgetShaderPass();
    // The keys are addresses of program code that is about to be freed. A later load could get the
    // same address for other code and would then find the old shader.
    if (m_pMadeOnFirstUse)
        m_pMadeOnFirstUse->clear();
    for (auto& table : m_techniques)
    {
        table.DeleteAll();
        table.Clear();
    }
    // The bindings that point to these samplers and to the parameters went with the techniques
    // above.
    m_samplers.Clear();
    m_params.DeleteAll();
    m_params.Clear();
    m_pAlphaRefParam = nullptr;
}

// Drops the device objects but keeps the program code, bindings and parameter values, so that
// RecreateShaderObjects can restore the shaders without reading a file.
void CDevice::ReleaseShaderObjects()
{
    ForgetShaderPass();
    // The map holds references of its own, which would keep the shaders alive after the variants
    // let go.
    if (m_pMadeOnFirstUse)
        m_pMadeOnFirstUse->clear();
    for (auto& table : m_techniques)
        for (auto& entry : table)
            for (SShaderVariant& variant : entry.second->m_variants)
            {
                variant.m_declaration.Reset();
                variant.m_vertexShader.Reset();
                variant.m_pixelShader.Reset();
            }
}

void CDevice::RecreateShaderObjects()
{
    // Shared programs and declarations are made again once each, as the load made them.
    std::map<const void*, SShaderVariant> made;
    platform::D3DRef<platform::D3D9VertexDeclaration> declarations[VITX_COUNT];
    for (auto& table : m_techniques)
        for (auto& entry : table)
            for (int32_t type = 0; type < VITX_COUNT; ++type)
            {
                SShaderVariant& variant = entry.second->m_variants[type];
                // A variant without code gets no declaration, so ApplyShaderPass answers E_FAIL
                // for it.
                if (!variant.HasCode())
                    continue;
                if (!declarations[type])
                {
                    const D3DVERTEXELEMENT9* elements = nullptr;
                    GetVertexTypeDesc(type, &elements, nullptr, nullptr);
                    m_d3d->CreateVertexDeclaration(elements, declarations[type].Out());
                }
                variant.m_declaration = declarations[type];
                if (m_pMadeOnFirstUse)
                {
                    // Only the declaration is made now; ApplyShaderPass makes the shaders when the
                    // variant is next used.
                    variant.m_bShadersMade = false;
                    continue;
                }
                if (variant.m_vertexCode)
                {
                    auto [it, fresh] = made.try_emplace(variant.m_vertexCode.get());
                    // The first variant with this code creates the shader and the others take the
                    // same object. If creation fails, they share the empty reference.
                    if (fresh)
                        CreateVariantShader(it->second, true, *variant.m_vertexCode);
                    variant.m_vertexShader = it->second.m_vertexShader;
                }
                if (variant.m_pixelCode)
                {
                    auto [it, fresh] = made.try_emplace(variant.m_pixelCode.get());
                    if (fresh)
                        CreateVariantShader(it->second, false, *variant.m_pixelCode);
                    variant.m_pixelShader = it->second.m_pixelShader;
                }
            }
}

// ---- cached handles --------------------------------------------------------------

CShaderParamHandle::~CShaderParamHandle()
{
    // A handle that dies while listed has to leave the list, or InvalidateAll would write into
    // freed memory. One that never resolved is not found, and nothing changes.
    SHandleList& list = Handles();
    std::lock_guard<std::mutex> guard(list.lock);
    list.handles.erase(std::remove(list.handles.begin(), list.handles.end(), this), list.handles.end());
}

// Returns the parameter for the handle's name, looking it up on first use and again after an
// InvalidateAll. The resolved path takes no lock and no lookup.
CDevice::CShaderParam* CShaderParamHandle::Get()
{
    if (m_eState == EState::Resolved)
        return m_pParam;
    // Without a device the handle stays unresolved, so a later call tries again instead of keeping
    // a null.
    CDevice* device = GetDevice();
    if (device == nullptr)
        return nullptr;
    {
        SHandleList& list = Handles();
        std::lock_guard<std::mutex> guard(list.lock);
        // Listed once per resolution: InvalidateAll clears the list when it resets the states, so
        // a handle does not appear twice.
        list.handles.push_back(this);
    }
    // A name that no shader declares resolves to null, and that answer is kept as well until the
    // next InvalidateAll.
    m_pParam = device->FindShaderParam(0, m_pName);
    m_eState = EState::Resolved;
    return m_pParam;
}

// Sends the listed handles back to unresolved. It has to run before the parameters are deleted,
// since a resolved handle returns its pointer unchecked.
void CShaderParamHandle::InvalidateAll()
{
    SHandleList& list = Handles();
    std::lock_guard<std::mutex> guard(list.lock);
    for (CShaderParamHandle* handle : list.handles)
    {
        handle->m_eState = EState::Unresolved;
        handle->m_pParam = nullptr;
    }
    // Each handle lists itself again when it next resolves.
    list.handles.clear();
}
