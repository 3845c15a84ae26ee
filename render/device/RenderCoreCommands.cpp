/*
 * Implements the graphics commands that do more than store values. One group acts by itself:
 * Execute calls the render core or the device, and file names are settled earlier, at
 * construction. The other group owns heap objects: constructors or setters take them in, take
 * methods hand them out by swapping in null, and destructors delete what is left. Because of that
 * swap, a command can be destroyed at any point without freeing an object that the receiver
 * already has.
 */
#include "render/device/RenderCoreCommands.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "platform/LocalTime.h"
#include "render/device/COptionParams.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/SDynamicPostProcess.h"
#include "render/device/d3d/CDevice.h"
#include "app/core/S2CinematicCameraPath.h"
#include "render/device/core/CRenderCore.h"

#include <utility>

namespace
{
// Returns a non-empty name unchanged and otherwise builds one from the local time. The format must
// have six integer fields in the order month, day, hour, minute, second, milliseconds, because the
// values are passed by position.
C2String DefaultName(const C2String& given, const char16_t* format)
{
    if (given.GetLength() > 0)
        return given;
    const platform::LocalTime now = platform::GetLocalTime();
    C2String name;
    name.Format(format, now.month, now.day, now.hour, now.minute, now.second, now.milliseconds);
    return name;
}
} // namespace

C2String DefaultScreenshotName()
{
    // The empty name forces the time-based branch. On 7 March at 14:05:09 and 42 ms the result is
    // Capture_03-07_14-05-09-042.bmp.
    return DefaultName(C2String(), u"Capture_%02d-%02d_%02d-%02d-%02d-%03d.bmp");
}

CCTID_RC_LoadTerrain::CCTID_RC_LoadTerrain(const C2String& path, int32_t flag)
    : CCoreThreadInterchangeData(RenderCommandType::kLoadTerrain), m_sPath(path), m_nFlag(flag)
{
}

void CCTID_RC_LoadTerrain::GetData(C2String& path, bool& flag) const
{
    path = m_sPath;
    // Only the low byte decides: 1 gives true, 0 gives false, and 256 gives false as well because
    // its low byte is 0.
    flag = static_cast<uint8_t>(m_nFlag) != 0;
}

CCTID_RC_LoadSoldier::CCTID_RC_LoadSoldier(const C2String& path, int32_t modelId, const A2Array<uint32_t>& ids,
                                           bool flag, const C2String& secondPath)
    : CCoreThreadInterchangeData(RenderCommandType::kLoadSoldier), m_sPath(path), m_nModelId(modelId), m_ids(ids),
      m_bFlag(flag), m_sSecondPath(secondPath)
{
}

void CCTID_RC_LoadSoldier::GetData(C2String& path, int32_t& modelId, A2Array<uint32_t>& ids, bool& flag,
                                   C2String& secondPath) const
{
    path = m_sPath;
    modelId = m_nModelId;
    ids = m_ids;
    flag = m_bFlag;
    secondPath = m_sSecondPath;
}

void CCTID_RC_ChangeWeather::Execute()
{
    // Uses the instance without a check, so the command has to run while the render core exists.
    CRenderCore::GetInstance()->ChangeWeather(m_nWeatherType, m_fTime);
}

// The name is settled here and not in Execute, so a default name shows the time of the request
// even if the command waits in a queue.
CCTID_RC_ScreenShot::CCTID_RC_ScreenShot(int32_t deferred, const C2String& name, int32_t width, int32_t height)
    : CCoreThreadInterchangeData(RenderCommandType::kScreenShot), m_nDeferred(deferred),
      m_sFileName(name.GetLength() > 0 ? name : DefaultScreenshotName()), m_nWidth(width),
      m_nHeight(height)
{
}

void CCTID_RC_ScreenShot::Execute()
{
    // The first field is again read by its low byte; the size goes on exactly as the sender gave
    // it.
    CRenderCore::GetInstance()->SaveScreenshot(m_sFileName, static_cast<uint8_t>(m_nDeferred) != 0, m_nWidth,
                                               m_nHeight);
}

CCTID_RC_SaveHeightMap::CCTID_RC_SaveHeightMap(const C2String& name)
    : CCoreThreadInterchangeData(RenderCommandType::kSaveHeightMap),
      m_sFileName(DefaultName(name, u"HeightMap_%02d-%02d_%02d-%02d-%02d-%03d.tga"))
{
}

void CCTID_RC_SaveHeightMap::Execute()
{
    CRenderCore::GetInstance()->SaveTerrainTexture(m_sFileName);
}

void CCTID_RC_LoadShaders::Execute()
{
    // Without a device there is nothing to reload, and the command ends quietly.
    if (CDevice* device = GetDevice())
        device->ReloadShaders();
}

CCTID_RC_SetQuadNet::~CCTID_RC_SetQuadNet()
{
    delete m_pNet;
}

C2QuadNet* CCTID_RC_SetQuadNet::TakeQuadNet()
{
    return std::exchange(m_pNet, nullptr);
}

CCTID_RC_ShotPostProcess::~CCTID_RC_ShotPostProcess()
{
    delete m_pPostProcess;
}

void CCTID_RC_ShotPostProcess::SetPostProcess(SDynamicPostProcess*& postProcess)
{
    // Adopt works on both pointers by reference, which is how the caller's variable can be cleared
    // once the command owns the object.
    Adopt(m_pPostProcess, postProcess);
}

SDynamicPostProcess* CCTID_RC_ShotPostProcess::TakePostProcess()
{
    return std::exchange(m_pPostProcess, nullptr);
}

CCTID_RC_CinematicCameraData::~CCTID_RC_CinematicCameraData()
{
    delete m_pData;
}

void CCTID_RC_CinematicCameraData::SetData(S2CinematicCameraPath*& data)
{
    Adopt(m_pData, data);
}

S2CinematicCameraPath* CCTID_RC_CinematicCameraData::TakeData()
{
    return std::exchange(m_pData, nullptr);
}

// Makes a private heap copy, so the sender may change or destroy its own parameters right after
// building the command.
CCTID_RC_OptionParams::CCTID_RC_OptionParams(const COptionParams& params)
    : CCoreThreadInterchangeData(RenderCommandType::kOptionParams), m_pParams(new COptionParams(params))
{
}

CCTID_RC_OptionParams::~CCTID_RC_OptionParams()
{
    delete m_pParams;
}

void CCTID_RC_OptionParams::GetParams(COptionParams* params) const
{
    // Copies instead of handing over, so it can be called repeatedly and the command keeps its
    // object.
    if (params && m_pParams)
        params->Assign(*m_pParams);
}

CCTID_RC_CameraShaker::~CCTID_RC_CameraShaker()
{
    delete m_pShaker;
}

void CCTID_RC_CameraShaker::SetShaker(SDynamicCameraShaker*& shaker)
{
    Adopt(m_pShaker, shaker);
}

SDynamicCameraShaker* CCTID_RC_CameraShaker::TakeShaker()
{
    return std::exchange(m_pShaker, nullptr);
}

CCTID_RC_Physics_Debug_Data::~CCTID_RC_Physics_Debug_Data()
{
    delete m_pPrimitive;
}

C2PrimitiveRenderData* CCTID_RC_Physics_Debug_Data::TakePrimitive()
{
    return std::exchange(m_pPrimitive, nullptr);
}

void CCTID_RC_CreateTexture2D::TakeData(uint32_t*& pixels, int32_t& width, int32_t& height, C2String& name)
{
    pixels = m_pPixels;
    // Clearing the pointer stops the destructor from freeing pixels the caller now owns. A second
    // call would give null pixels but the same size and name.
    m_pPixels = nullptr;
    width = m_nWidth;
    height = m_nHeight;
    name = m_sName;
}
