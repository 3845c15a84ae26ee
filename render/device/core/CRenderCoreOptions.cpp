// The user's graphics settings applied on the graphics thread: what depends
// on a changed value is rebuilt, a value the device cannot build falls back
// to a lower one (and the game core is told which one is in force), and the
// new values are stored.
#include "render/device/core/CRenderCore.h"

#include "app/core/CCTIDBool.h"
#include "app/core/GameCorePost.h"
#include "app/core/InputCommands.h"
#include "foundation/C2Size.h"
#include "render/device/DisplayModes.h"
#include "render/device/RenderCoreSettings.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2Model.h"

namespace
{
// The back buffer's aspect ratio picks the group of resolutions and the level picks the entry
// within it. The device is used unchecked, so callers test it first.
C2Size SizeAtLevel(CDevice* device, int32_t level)
{
    const C2Size backBuffer(device->GetBackBufferSize()[0], device->GetBackBufferSize()[1]);
    return GetResolutionTableEntry(FindNearestAspectRatio(backBuffer), level);
}
} // namespace

// The parameter works both ways: a value that had to be lowered is written back into it. Each step
// compares with the stored options, so these may be overwritten only at the end. Shadow detail is
// settled before the targets that take it, and the resolution level before the HDR step that uses
// it.
void CRenderCore::ApplyGraphicsOptions(COptionParams& options)
{
    COptionParams& stored = *m_pOptions;
    S2RenderCoreShared& shared = RenderShared();
    CDevice* device = GetDevice();

    // 1
    const S2RenderCoreHost& host = GetHost();
    // A host without the callback counts as one thread. Two threads leave both flags off, three
    // turn them on.
    shared.bGameSideTerrainPreparation = (host.getThreadCount ? host.getThreadCount() : 1) >= 3;
    g_bParallelCulling.store(shared.bGameSideTerrainPreparation);
    // 2
    if (options.MGO != stored.MGO)
    {
        m_windField.Release();
        m_windField.Create();
        // The base core's preparation of the terrain writes the same bytes.
        CTerrainLock lock;
        // Every instance of every terrain model is marked visible again, so no culling result from
        // the former setting remains.
        for (int32_t i = 0; m_pTerrain && i < m_pTerrain->GetModelCount(); ++i)
        {
            C2ModelInstanceContainer& instances = m_pTerrain->GetModel(i)->GetInstances();
            for (int32_t j = 0; j < instances.m_nCount; ++j)
                instances.m_pVisible[j] = 1;
        }
    }
    // 3
    const float f = GetViewDistanceFactor();
    // The three distances are recomputed on every call. The constant at the end is the least
    // distance, reached at setting 0. With a view factor of 1, a billboard setting of 4 gives 4 *
    // 0.25 * 3000 + 100 = 3100, and a grass border of 255 gives 2010.
    shared.fBillboardDistance = static_cast<float>(options.BillboardDistance) * 0.25f * 3000.0f * f + 100.0f;
    shared.fCharacterDistance = static_cast<float>(options.CharacterDetail) * 0.25f * 1800.0f * f + 400.0f;
    shared.fGrassDistance = static_cast<float>(options.GrassBorder) / 255.0f * 2000.0f * f + 10.0f;
    shared.bSmoothAnimationsModels = options.SmoothAnimations;
    shared.bSmoothAnimationsAnimation = options.SmoothAnimations;
    // 4
    if (options.ShadowDetail != stored.ShadowDetail)
    {
        // The requested level is kept to tell a fallback from a success. If 3 is asked and levels
        // 3 and 2 fail, the loop stops at 1 and the game core is told 1; if 3 is built at once, no
        // message is sent.
        const int32_t asked = options.ShadowDetail;
        bool built = m_gBuffer.CreateShadowMaps(options.ShadowDetail) >= 0;
        while (!built && options.ShadowDetail > 0)
        {
            --options.ShadowDetail;
            built = m_gBuffer.CreateShadowMaps(options.ShadowDetail) >= 0;
        }
        if (!built)
        {
            // Not even level 0 could be built: shadows stay off, and the game core hears level 0.
            options.ShadowDetail = 0;
            PostToGameCore(new CCTIDInt(118, 0));
        }
        else if (options.ShadowDetail != asked)
        {
            PostToGameCore(new CCTIDInt(118, options.ShadowDetail));
        }
    }
    // 5
    SetTextureQuality(options.TextureDetail);
    // The quality is set on every call, but the costly reload happens only on a change, and only
    // if a loader already exists.
    if (options.TextureDetail != stored.TextureDetail)
        if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
            loader->ReloadAllTextures();
    // 6
    if (device && options.ResolutionLevel != stored.ResolutionLevel && !device->IsFullScreen())
    {
        const int32_t asked = options.ResolutionLevel;
        bool hdr = options.HDR;
        bool created = false;
        C2Size size = SizeAtLevel(device, options.ResolutionLevel);
        int32_t edges[2] = {size.cx, size.cy};
        bool built = m_gBuffer.CreateTargets(options.ShadowDetail, edges, hdr, created) >= 0;
        while (!built && options.ResolutionLevel > 0)
        {
            --options.ResolutionLevel;
            // Size and edges must follow the lowered level, or the next attempt would ask for the
            // same targets again.
            size = SizeAtLevel(device, options.ResolutionLevel);
            edges[0] = size.cx;
            edges[1] = size.cy;
            built = m_gBuffer.CreateTargets(options.ShadowDetail, edges, hdr, created) >= 0;
        }
        if (!built)
        {
            // The previous targets stay; the game core hears the level still in force.
            options.ResolutionLevel = stored.ResolutionLevel;
            PostToGameCore(new CCTIDInt(117, options.ResolutionLevel));
        }
        else if (options.ResolutionLevel != asked)
        {
            PostToGameCore(new CCTIDInt(117, options.ResolutionLevel));
        }
    }
    // 7
    if (device && options.HDR != stored.HDR)
    {
        // The level is the one left by the step above, which may be lower than the one requested.
        const C2Size size = SizeAtLevel(device, options.ResolutionLevel);
        int32_t edges[2] = {size.cx, size.cy};
        bool hdr = options.HDR;
        bool created = false;
        // Only a failure with HDR on has something to fall back to: the targets are built again
        // without it and the game core is told that it is off. A failure with HDR off sends no
        // message.
        if (m_gBuffer.CreateTargets(options.ShadowDetail, edges, hdr, created) < 0 && options.HDR)
        {
            options.HDR = false;
            hdr = false;
            m_gBuffer.CreateTargets(options.ShadowDetail, edges, hdr, created);
            PostToGameCore(new CCTIDInt(119, 0));
        }
    }
    // 8
    if (options.HighShaders != stored.HighShaders)
    {
        // Both switches are the inverse of the option and are set before the reload, so the
        // textures are loaded under the new mode.
        shared.bLowShaderMode = !options.HighShaders;
        SetBakedTextures(!options.HighShaders);
        if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
            loader->ReloadAllTextures();
    }
    // 9
    if (stored.OrganicPhysics && !options.OrganicPhysics)
        m_windField.Create();
    // 10
    if (&options != &stored)
        stored.Assign(options);
    // Done on every call, even if no option changed. The closing message follows any fallback
    // messages, and by then the stored options hold the values in force.
    m_bPrepareModels = true;
    PostToGameCore(new CCTIDBool(116, true));
}
