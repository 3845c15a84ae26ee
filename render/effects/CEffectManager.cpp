/*
 * Keeps the effects of the graphics thread under 16-bit ids, loads them from files or the level
 * section, and steps and draws them each frame. Callers hold ids rather than pointers: most calls
 * look the id up with FindEffect and do nothing, or return 0, when it is gone. Loading passes a
 * new CEffect through AddEffect, which makes the manager its owner. In a frame, Update must run
 * before Render, because it refills and sorts the billboard container that Render draws. The
 * random tables filled at construction are shared by all effects and are not refilled by Clear.
 */
#include "render/effects/CEffectManager.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "platform/Random.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/media/FrameTime.h"
#include "render/effects/CEffect.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CShotEffects.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/LevelDataPath.h"
#include "render/models/C2ModelEntity.h"

#include <cfloat>
#include <cmath>
#include <iterator>

namespace
{
CEffectManager* g_pManager = nullptr;

CShaderParamHandle g_effectSHCoeffs("g_vSHCoeffs");
CShaderParamHandle g_effectHaloShadow("g_fHaloShadowValue");

constexpr float kEffectManagerPi = 3.14159265f;
// An effect record takes at least its node count, one node and the next id.
constexpr uint32_t kLeastEffectBytes = 4 + CEffect::kLeastNodeBytes + 4;

// PeekInstance does not create a render core, so without one the answer is simply false.
// AddShotEffect reaches this through m_scene, where SetScene can replace it.
bool RenderCoreBoneMatrix(int32_t objectId, uint32_t objectKind, int32_t bone, D3DXMATRIX& out)
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return core && core->GetEntityBoneWorldMatrix(static_cast<uint32_t>(objectId), objectKind, bone, out);
}

// On false, out is left unwritten, so a caller must test the result before it reads the matrix.
bool RenderCoreEntityMatrix(int32_t objectId, uint32_t objectKind, D3DXMATRIX& out)
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    const C2ModelEntity* entity = core ? core->FindModelEntity(static_cast<uint32_t>(objectId), objectKind) : nullptr;
    if (!entity)
        return false;
    out = entity->GetWorldMatrix();
    return true;
}

} // namespace

// The pointer is assigned only after the constructor returns, so nothing the constructor runs may
// call GetInstance: it would still find null and build a second manager.
CEffectManager* CEffectManager::GetInstance()
{
    if (!g_pManager)
        g_pManager = new CEffectManager();
    return g_pManager;
}

CEffectManager* CEffectManager::PeekInstance()
{
    return g_pManager;
}

void CEffectManager::DestroyInstance()
{
    delete g_pManager;
    // Cleared only after the destructor has finished, so PeekInstance still returns the manager
    // while its effects are being deleted.
    g_pManager = nullptr;
}

CEffectManager::CEffectManager()
{
    m_scene.getBoneWorldMatrix = RenderCoreBoneMatrix;
    m_scene.getEntityWorldMatrix = RenderCoreEntityMatrix;
    m_pShotEffects = std::make_unique<CShotEffects>();
    FillRandomTables();
    Clear();
}

// Clearing here, in the destructor's body, deletes the effects while the random tables, the
// billboard container and the shot effects still exist; the members themselves are destroyed only
// afterwards.
CEffectManager::~CEffectManager()
{
    Clear();
}

void CEffectManager::FillRandomTables()
{
    // The order of the draws is fixed: the cursor, then per entry the word's
    // high and low byte, the fraction, the azimuth and the polar angle.
    m_pWords = std::make_unique<uint16_t[]>(kTableSize);
    // The table size of 65536 matches the range of a uint16_t, so any 16-bit index is in bounds
    // and the cursor can wrap from 65535 to 0 without a check.
    m_pFloats = std::make_unique<float[]>(kTableSize);
    m_pDirections = std::make_unique<D3DXVECTOR3[]>(kTableSize);
    const float randMax = static_cast<float>(platform::kRandMax);
    m_nRandomCursor = static_cast<uint16_t>(platform::NextRandom());
    for (int32_t i = 0; i < kTableSize; ++i)
    {
        const int32_t high = platform::NextRandom() % 255;
        const int32_t low = platform::NextRandom() % 255;
        m_pWords[i] = static_cast<uint16_t>(high * 256 + low);
        // Both ends are possible: a draw of 0 gives 0.0 and a draw of kRandMax gives exactly 1.0,
        // so code that scales the fraction to an index must allow for 1.0.
        m_pFloats[i] = static_cast<float>(platform::NextRandom()) / randMax;
        const float azimuth = 2.0f * kEffectManagerPi * static_cast<float>(platform::NextRandom()) / randMax;
        // The arcsine spreads the directions evenly over the sphere, where a plain even angle
        // would crowd them at the poles. With a fraction of 0 the polar angle is 0 and the
        // direction is (0, 0, 1); with 0.5 it is pi/2, on the equator; with 1 it is pi, giving (0,
        // 0, -1).
        const float polar =
            std::asin(2.0f * static_cast<float>(platform::NextRandom()) / randMax - 1.0f) + kEffectManagerPi / 2.0f;
        m_pDirections[i] = D3DXVECTOR3(std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar),
                                       std::cos(polar));
    }
}

// ---- registry ----

void CEffectManager::Clear()
{
    m_bPaused = false;
    // Ids start again from 1, so an id kept from before Clear may name a different effect
    // afterwards. The group switches, the scene callbacks and the random cursor keep their values.
    m_nNextEffectId = 1;
    m_effects.DeleteAll();
    m_byName.Clear();
    m_keyed.Clear();
    m_BBRenderContainer.Clear();
}

uint16_t CEffectManager::TakeEffectId()
{
    // The counter wraps at 65536; 0 and ids in use are skipped, so a live
    // effect is never replaced and 0 always means failure.
    for (uint32_t tries = 0; tries < 65536u; ++tries)
    {
        // The increment comes before the test, so a skipped value is not tried again until the
        // counter has gone round. At 65535, if free, that id is returned and the counter becomes
        // 0; the next call skips 0 and tries 1.
        const uint16_t id = m_nNextEffectId++;
        if (id != 0 && !m_effects.Contains(id))
            return id;
    }
    return 0;
}

// Takes ownership in every case: when no id is free the effect is deleted here. After a result of
// 0 the caller must neither use nor delete the pointer.
uint16_t CEffectManager::AddEffect(CEffect* effect, int32_t ownerKind)
{
    if (!effect)
        return 0;
    const uint16_t id = TakeEffectId();
    if (id == 0)
    {
        delete effect;
        return 0;
    }
    m_effects.Set(id, effect);
    effect->m_nOwnerKind = ownerKind;
    return id;
}

uint16_t CEffectManager::AddEmptyEffect()
{
    // The by-name owner kind keeps this effect out of the level section when Serialize stores,
    // though no entry is made in m_byName.
    return AddEffect(new CEffect(), CEffect::kOwnerByName);
}

void CEffectManager::RemoveEffect(uint16_t id)
{
    if (!m_effects.Contains(id))
        return;
    // Nothing may name the removed effect: a record kept under a key would
    // reach the effect that loads the name again (or takes the id after the
    // counter wraps) with the particle-system and instance ids of this one.
    for (auto it = m_keyed.begin(); it != m_keyed.end();)
        it = it->second.nEffectId == id ? m_keyed.Erase(it) : std::next(it);
    for (auto it = m_byName.begin(); it != m_byName.end();)
        it = it->second == id ? m_byName.Erase(it) : std::next(it);
    m_effects.DeleteAndErase(id);
}

void CEffectManager::RemoveAllInstances(uint16_t id)
{
    if (CEffect* effect = FindEffect(id))
        effect->RemoveAllInstances();
}

void CEffectManager::LoadEffect(const C2String& name, int32_t effectGroup)
{
    const uint32_t hash = HashName(name.GetBuffer());
    // An effect already loaded keeps the group of its first load; a different effectGroup in a
    // later call has no effect.
    if (m_byName.Contains(hash) && m_effects.Contains(m_byName.Get(hash)))
        return;
    // Names come from data files and peers: none may lead out of "effects\".
    if (!IsSafeGamePath(name))
        return;
    // A leading backslash means the base directory itself.
    C2String path = GetBaseDirectory();
    // For example, "\a\b" becomes the base directory plus "a\b", while "a\b" becomes the base
    // directory plus "effects\a\b".
    if (name.GetBuffer()[0] == u'\\')
        path += C2String(name.GetBuffer() + 1);
    else
        path += C2String(u"effects\\") + name;
    const uint16_t id = LoadEffectFile(path, effectGroup, CEffect::kOwnerByName);
    if (id != 0)
        m_byName.Set(hash, id);
}

// Opens the path as given, so checking a name is up to the caller, as LoadEffect does. The effect
// is registered only once its nodes are loaded and its runtime objects exist, and each failure
// before that deletes it and returns 0.
uint16_t CEffectManager::LoadEffectFile(const C2String& path, int32_t effectGroup, int32_t ownerKind)
{
    CEffect* effect = new CEffect();
    effect->m_nEffectGroup = effectGroup;
    C2Archive archive;
    if (!archive.OpenRead(path, true))
    {
        delete effect;
        return 0;
    }
    g_bEditorData = false;
    const bool loaded = effect->SerializeNodes(archive);
    // Reset before the result is tested, so the global flag is false after a failed load as well
    // as a good one.
    g_bEditorData = false;
    if (!loaded)
    {
        delete effect;
        return 0;
    }
    C2String folder, file;
    SplitPath(path, folder, file);
    effect->SetFolder(folder);
    effect->m_nOwnerKind = ownerKind;
    effect->CreateRuntimeObjects();
    return AddEffect(effect, ownerKind);
}

bool CEffectManager::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        // The count is written ahead of the records, so this loop and the one that stores must
        // select by the same owner kind; otherwise a load would read too many or too few effects.
        int32_t count = 0;
        for (const auto& [id, effect] : m_effects)
            if (effect->m_nOwnerKind == CEffect::kOwnerLevel)
                ++count;
        archive.WriteInt32(count);
        for (const auto& [id, effect] : m_effects)
            if (effect->m_nOwnerKind == CEffect::kOwnerLevel)
                effect->Serialize(archive);
        return true;
    }
    Clear();
    int32_t count = 0;
    if (!archive.CanRead(1, 4))
    {
        archive.SetOverrun();
        return false;
    }
    archive.ReadInt32(count);
    // Bounds the count before the loop trusts it: each record needs at least 4 + 20 + 4 = 28
    // bytes, so a count of 10 passes only if the archive can still supply 10 such records. A count
    // of 0 passes and leaves the manager empty.
    if (count < 0 || !archive.CanRead(count, kLeastEffectBytes))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        CEffect* effect = new CEffect();
        effect->SetFolder(GetLevelDataBasePath());
        effect->m_nOwnerKind = CEffect::kOwnerLevel;
        if (!effect->Serialize(archive))
        {
            delete effect;
            return false;
        }
        // No ids are read here. Clear has set the counter back to 1, so the effects are numbered
        // in reading order and the third one gets id 3.
        const uint16_t id = AddEffect(effect, CEffect::kOwnerLevel);
        // AddEffect has already deleted the effect at this point, so unlike the failure above
        // there is no delete here.
        if (id == 0)
            return false;
        effect->CreateRuntimeObjects();
        if (effect->m_bAutostart)
            effect->RestartParticleSystems(true);
    }
    return true;
}

// ---- one particle system of one effect ----

CParticleSystem* CEffectManager::GetParticleSystem(uint16_t effectId, uint16_t systemId) const
{
    const CEffect* effect = FindEffect(effectId);
    return effect ? effect->FindParticleSystem(systemId) : nullptr;
}

uint16_t CEffectManager::AddParticleSystem(uint16_t effectId, const D3DXMATRIX& placement)
{
    CEffect* effect = FindEffect(effectId);
    // The system gets no target matrix and is set to follow the pause. A result of 0 also covers
    // an unknown effect.
    return effect ? effect->AddParticleSystem(placement, nullptr, true) : 0;
}

void CEffectManager::RemoveParticleSystem(uint16_t effectId, uint16_t systemId, bool atOnce)
{
    // A fade time of 0 stands for removal at once; otherwise the fixed fade time of 1.0 is passed
    // on.
    if (CEffect* effect = FindEffect(effectId))
        effect->RemoveParticleSystem(systemId, atOnce ? 0.0f : 1.0f);
}

uint16_t CEffectManager::SpawnInstance(uint16_t effectId, uint16_t systemId, const D3DXMATRIX& matrix,
                                       float fadeInTime)
{
    CEffect* effect = FindEffect(effectId);
    return effect ? effect->SpawnInstance(systemId, matrix, fadeInTime) : 0;
}

void CEffectManager::StopInstance(uint16_t effectId, uint16_t systemId, uint16_t instanceId, float fadeTime)
{
    if (CEffect* effect = FindEffect(effectId))
        effect->StopInstance(systemId, instanceId, fadeTime);
}

void CEffectManager::SetInstanceTransform(uint16_t effectId, uint16_t systemId, uint16_t instanceId,
                                          const D3DXMATRIX& matrix)
{
    if (CEffect* effect = FindEffect(effectId))
        effect->SetInstanceTransform(systemId, instanceId, matrix);
}

void CEffectManager::StartParticleSystem(uint16_t effectId, uint16_t systemId)
{
    if (CEffect* effect = FindEffect(effectId))
        effect->StartParticleSystem(systemId);
}

void CEffectManager::StopParticleSystem(uint16_t effectId, uint16_t systemId)
{
    if (CEffect* effect = FindEffect(effectId))
        effect->StopParticleSystem(systemId);
}

// ---- render commands ----

void CEffectManager::RestartEffect(uint16_t effectId)
{
    if (CEffect* effect = FindEffect(effectId))
        effect->RestartParticleSystems(true);
}

void CEffectManager::SetGroupInstanceFlag(uint32_t groupHash)
{
    // Several effects may share a hash, and all of them are switched. Effects whose hash was not
    // set keep the default 0xFFFFFFFF and so match that value together.
    for (auto& [id, effect] : m_effects)
        if (effect->m_nGroupHash == groupHash)
            effect->SetInstanceFlag(true);
}

void CEffectManager::ClearGroupInstanceFlag(uint32_t groupHash)
{
    for (auto& [id, effect] : m_effects)
        if (effect->m_nGroupHash == groupHash)
            effect->SetInstanceFlag(false);
}

void CEffectManager::ForwardToEffect(uint16_t effectId, uint16_t systemId, int32_t phase)
{
    if (CEffect* effect = FindEffect(effectId))
        effect->SetParticleSystemPhase(systemId, phase);
}

void CEffectManager::SetGroupEnabled(int32_t effectGroup, bool on)
{
    if (effectGroup >= 0 && effectGroup < kGroupCount)
        m_abGroupEnabled[effectGroup] = on;
}

bool CEffectManager::IsGroupEnabled(int32_t effectGroup) const
{
    // A group outside 0 to 3 counts as switched off, so an effect with group 4 or -1 is still
    // updated but not drawn.
    return effectGroup >= 0 && effectGroup < kGroupCount && m_abGroupEnabled[effectGroup];
}

// ---- per frame ----

bool CEffectManager::IsHighEffects() const
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    // Without a render core the option counts as on, so no effect is held back.
    return !core || core->GetOptions().HighEffects;
}

void CEffectManager::Update(float dt)
{
    const float realDt = GetFrameTimeMs();
    const bool high = IsHighEffects();
    m_pShotEffects->Update(dt);
    // Runs before the effects are updated, so that they step with the positions their instances
    // have in this frame.
    FollowKeyedInstances(high);
    m_BBRenderContainer.Clear();
    m_BBRenderContainer.BeginFrame();
    for (auto& [id, effect] : m_effects)
    {
        // Skips the whole step, so such an effect does not advance in time while the option is
        // off.
        if (!high && effect->m_bHighEffectsOnly)
            continue;
        effect->Update(dt, realDt);
        effect->ClearMeshModelInstances();
        // A disabled group only loses its render preparation. Its effects keep advancing, so when
        // switched on again they continue from the current time, not from where they were hidden.
        if (IsGroupEnabled(effect->m_nEffectGroup))
            effect->PrepareRender();
        effect->UpdateMeshModels(dt);
    }
    // Sorting and building the draw calls wait until the loop has ended, so that they cover what
    // all the effects prepared.
    m_BBRenderContainer.Sort();
    m_BBRenderContainer.BuildDrawCalls();
}

void CEffectManager::Render(int32_t pass)
{
    if (CRenderCore::PeekInstance())
        ResetStencilAndScissor();
    m_pShotEffects->Render(pass);
    m_BBRenderContainer.Render(pass);
    for (auto& [id, effect] : m_effects)
        if (IsGroupEnabled(effect->m_nEffectGroup))
            effect->Render(pass);
}

uint32_t CEffectManager::AddShotEffect(int32_t objectId, uint32_t objectKind, int32_t bone, const D3DXVECTOR3& start,
                                      const D3DXVECTOR3& end)
{
    CShotEffectParams shot;
    shot.vStart = start;
    shot.vEnd = end;
    if (start.x == FLT_MAX && start.y == 0.0f && start.z == 0.0f)
    {
        // A bone that cannot be resolved adds nothing: the streak would start at the world origin.
        D3DXMATRIX boneMatrix;
        if (!m_scene.getBoneWorldMatrix || !m_scene.getBoneWorldMatrix(objectId, objectKind, bone, boneMatrix))
            return 0;
        // The fourth row of a D3DX matrix holds the translation, which is the bone's world
        // position.
        shot.vStart = D3DXVECTOR3(boneMatrix._41, boneMatrix._42, boneMatrix._43);
    }
    const D3DXVECTOR3 d(shot.vEnd.x - shot.vStart.x, shot.vEnd.y - shot.vStart.y, shot.vEnd.z - shot.vStart.z);
    // The duration grows with the distance: from (0, 0, 0) to (3, 4, 0) the length is 5 and the
    // duration 10.
    shot.fDuration = 2.0f * D3DXVec3Length(&d);
    const float values[7] = {shot.vStart.x, shot.vStart.y, shot.vStart.z, shot.vEnd.x,
                             shot.vEnd.y,   shot.vEnd.z,   shot.fDuration};
    // The duration is tested along with the points because two finite points can lie so far apart
    // that their distance overflows.
    for (float v : values)
        if (!std::isfinite(v))
            return 0;
    return m_pShotEffects->Add(shot);
}

// Sets the lighting constants and then draws the mesh models of the enabled groups, which depend
// on them. Without a current weather setting it returns first, so no mesh models are drawn either.
void CEffectManager::SetSHConstants()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    const S2WeatherSetting* setting = core && core->GetWeatherSystem() ? core->GetCurrentWeatherSetting() : nullptr;
    if (!setting)
        return;
    // The current weather's sun carries the scene's SH lighting.
    const S2SHCoefficients& coefficients = setting->Sun.SHCoefficients;
    CDevice::SetFloatArray(g_effectSHCoeffs, coefficients.m_aValues, S2SHCoefficients::kFloatCount);
    CDevice::SetFloat(g_effectHaloShadow, 1.0f);
    for (auto& [id, effect] : m_effects)
        if (IsGroupEnabled(effect->m_nEffectGroup))
            effect->RenderMeshModels();
}
