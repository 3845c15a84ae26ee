/*
 * Describes requests as objects that can be queued for another thread: the sender fixes the type
 * id and the payload, and the receiver reads them back by id. Plain payloads come out through
 * GetData methods that write into the caller's variables, so reading does not change the command
 * and can be repeated. Take methods are different: they empty the command and work once. A few
 * classes override Execute and call the render core or the device themselves. Several small
 * templates share one layout among ids with equal payloads.
 */
#pragma once
// The commands the game side sends to the graphics core (type ids 33 to 96).
// Each has its fixed type id, a payload copied at construction and the
// accessors the graphics core reads it through. An owned object is deleted by
// the command unless a take accessor handed it out; the ones that carry their
// own action execute on the graphics thread.
#include "app/core/CCoreThreadInterchangeData.h"
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/deferred/CLightningMeshSet.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2WeatherSystem.h"

#include <cstdint>

// Declared only, since the header just needs pointers and references to them. Code that deletes or
// copies one of these objects sits in the .cpp with the full definitions.
class C2QuadNet;
class COptionParams;
class C2PrimitiveRenderData;
struct SDynamicPostProcess;
struct S2CinematicCameraPath;
struct SDynamicCameraShaker;

namespace RenderCommandType
{
// The ids have gaps (65, 66, 76, 77, 80, 81, 84, 87, 92 and 94), so they cannot be used as dense
// table indices without allowing for holes. They end at 96, directly below the first id of
// MainCommandType, and a new one must not run into that range.
inline constexpr int32_t kUnloadAll = 33, kLoadTerrain = 34, kLoadSoldier = 35, kLoadAuxModel = 36,
                         kChangeWeather = 37, kBlendWeather = 38, kCampaignChangeWeather = 39, kScreenShot = 40,
                         kSaveHeightMap = 41, kLoadGUITexture = 42, kReLoadTexture = 43, kLoadGUIFont = 44,
                         kLoadShaders = 45, kSetQuadNet = 46, kClearEffects = 47, kLoadEffect = 48, kPlayEffect = 49,
                         kFadeOutEffect = 50, kStopEffect = 51, kPauseEffects = 52, kAddEffectInstances = 53,
                         kUpdateEffectInstances = 54, kDeleteEffectInstances = 55, kStopEffectEntity = 56,
                         kClearEntities = 57, kPlayTerrainEffect = 58, kEffectVisibility = 59, kShotLightning = 60,
                         kShotPostProcess = 61, kDeletePostProcess = 62, kCinematicCameraData = 63,
                         kLoadingScreen = 64, kSMBorderAnimList = 67, kInitializeHexaCells = 68,
                         kVisibleHexaCells = 69, kOptionParams = 70, kPlayVideo = 71, kGUIPlayVideo = 72,
                         kGUIStopVideo = 73, kGUIVideoAlpha = 74, kSetModelInstanceVisibility = 75,
                         kEnableDataGraphs = 78, kDataGraphCustomData = 79, kDisableRender = 82,
                         kRefreshLocationBBox = 83, kEnableQuadnetRender = 85, kCameraShaker = 86,
                         kRemoveGrass = 88, kGLTerrainEffectSetState = 89, kSetEntityAttachedMeshGroup = 90,
                         kSetEntityMaterial = 91, kPhysicsDebugData = 93, kRequestFinishLoad = 95,
                         kCreateTexture2D = 96;
} // namespace RenderCommandType

using CCTID_RC_UnloadAll = CCommandNoPayload<RenderCommandType::kUnloadAll>;
using CCTID_RC_ClearEffects = CCommandNoPayload<RenderCommandType::kClearEffects>;
using CCTID_RC_ClearEntities = CCommandNoPayload<RenderCommandType::kClearEntities>;
using CCTID_RC_RefreshLocationBBox = CCommandNoPayload<RenderCommandType::kRefreshLocationBBox>;
using CCTID_RC_RequestFinishLoad = CCommandNoPayload<RenderCommandType::kRequestFinishLoad>;

// A command whose payload is one int32 flag read by its low byte.
template <int32_t TYPE> class CRenderCommandFlag : public CCoreThreadInterchangeData
{
public:
    explicit CRenderCommandFlag(int32_t flag) : CCoreThreadInterchangeData(TYPE), m_nFlag(flag) {}
    // Bits above the low byte are ignored: 1 and 257 give true, 0 and 256 give false. Senders
    // should pass plain 0 or 1.
    bool GetFlag() const { return static_cast<uint8_t>(m_nFlag) != 0; }

private:
    int32_t m_nFlag;
};

using CCTID_RC_PauseEffects = CRenderCommandFlag<RenderCommandType::kPauseEffects>;
using CCTID_RC_EnableDataGraphs = CRenderCommandFlag<RenderCommandType::kEnableDataGraphs>;
using CCTID_RC_DisableRender = CRenderCommandFlag<RenderCommandType::kDisableRender>;
using CCTID_RC_EnableQuadnetRender = CRenderCommandFlag<RenderCommandType::kEnableQuadnetRender>;

class CCTID_RC_LoadTerrain : public CCoreThreadInterchangeData
{
public:
    // The flag defaults to 1, so a command built from a path alone reads back as true.
    explicit CCTID_RC_LoadTerrain(const C2String& path, int32_t flag = 1);
    void GetData(C2String& path, bool& flag) const;

private:
    C2String m_sPath;
    int32_t m_nFlag;
};

class CCTID_RC_LoadSoldier : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_LoadSoldier(const C2String& path, int32_t modelId, const A2Array<uint32_t>& ids, bool flag,
                         const C2String& secondPath);
    // Fills all five arguments and takes nothing away from the command. The two paths have the
    // same type, so mixing up the first and the last argument would not be caught by the compiler.
    void GetData(C2String& path, int32_t& modelId, A2Array<uint32_t>& ids, bool& flag, C2String& secondPath) const;

private:
    C2String m_sPath;
    int32_t m_nModelId;
    A2Array<uint32_t> m_ids;
    bool m_bFlag;
    C2String m_sSecondPath;
};

// A path or name and an int32: 36 the auxiliary model and its type, 48 the effect and its id.
template <int32_t TYPE> class CRenderCommandPathInt : public CCoreThreadInterchangeData
{
public:
    // The meaning of the integer depends on the id in the template argument, so the two aliases
    // below are separate types although their layout is the same.
    CRenderCommandPathInt(const C2String& path, int32_t value)
        : CCoreThreadInterchangeData(TYPE), m_sPath(path), m_nValue(value)
    {
    }
    void GetData(C2String& path, int32_t& value) const
    {
        path = m_sPath;
        value = m_nValue;
    }

private:
    C2String m_sPath;
    int32_t m_nValue;
};

using CCTID_RC_LoadAuxModel = CRenderCommandPathInt<RenderCommandType::kLoadAuxModel>;
using CCTID_RC_LoadEffect = CRenderCommandPathInt<RenderCommandType::kLoadEffect>;

// Can be handled in two ways: Execute applies the change directly, and the accessors let a
// receiver read the same two values.
class CCTID_RC_ChangeWeather : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_ChangeWeather(int32_t weatherType, float time)
        : CCoreThreadInterchangeData(RenderCommandType::kChangeWeather), m_nWeatherType(weatherType), m_fTime(time)
    {
    }
    void Execute() override;
    int32_t GetWeatherType() const { return m_nWeatherType; }
    float GetTransitionTime() const { return m_fTime; }

protected:
    // Lets a derived command keep this payload and Execute under its own type id. The public
    // constructor always uses 37.
    CCTID_RC_ChangeWeather(int32_t type, int32_t weatherType, float time)
        : CCoreThreadInterchangeData(type), m_nWeatherType(weatherType), m_fTime(time)
    {
    }

    // Protected so that derived commands can reach the values directly; Execute reads both.
    int32_t m_nWeatherType;
    float m_fTime;
};

class CCTID_RC_BlendWeather : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_BlendWeather(const S2WeatherBlend& blend)
        : CCoreThreadInterchangeData(RenderCommandType::kBlendWeather), m_blend(blend)
    {
    }
    // Refers to the blend stored in the command, so copy it if it is needed after the command is
    // gone.
    const S2WeatherBlend& GetBlend() const { return m_blend; }

private:
    S2WeatherBlend m_blend;
};

// Executes as type 37 with the first two fields.
class CCTID_RC_CampaignChangeWeather : public CCTID_RC_ChangeWeather
{
public:
    CCTID_RC_CampaignChangeWeather(int32_t campaignFlag, int32_t weatherType, float time)
        : CCTID_RC_ChangeWeather(RenderCommandType::kCampaignChangeWeather, weatherType, time),
          m_nCampaignFlag(campaignFlag)
    {
    }
    // The inherited Execute does not look at this flag. A receiver that depends on it has to ask
    // for it here; the low byte decides.
    bool GetCampaignFlag() const { return static_cast<uint8_t>(m_nCampaignFlag) != 0; }

private:
    int32_t m_nCampaignFlag;
};

// "Capture_%02d-%02d_%02d-%02d-%02d-%03d.bmp" of the local time: a screenshot's default name.
C2String DefaultScreenshotName();

class CCTID_RC_ScreenShot : public CCoreThreadInterchangeData
{
public:
    // An empty name becomes "Capture_%02d-%02d_%02d-%02d-%02d-%03d.bmp" of the local time.
    CCTID_RC_ScreenShot(int32_t deferred, const C2String& name, int32_t width, int32_t height);
    void Execute() override;
    // Never the raw empty argument: an empty name was already replaced when the command was built.
    const C2String& GetFileName() const { return m_sFileName; }

private:
    // Kept as int32 and reduced to its low byte in Execute, so 256 would count as false.
    int32_t m_nDeferred;
    C2String m_sFileName;
    int32_t m_nWidth;
    int32_t m_nHeight;
};

class CCTID_RC_SaveHeightMap : public CCoreThreadInterchangeData
{
public:
    // An empty name becomes "HeightMap_%02d-%02d_%02d-%02d-%02d-%03d.tga" of the local time.
    explicit CCTID_RC_SaveHeightMap(const C2String& name);
    // Needs only the file name, which is already final by the time this runs.
    void Execute() override;
    const C2String& GetFileName() const { return m_sFileName; }

private:
    C2String m_sFileName;
};

class CCTID_RC_LoadGUITexture : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_LoadGUITexture(int32_t textureId, const C2String& path)
        : CCoreThreadInterchangeData(RenderCommandType::kLoadGUITexture), m_nTextureId(textureId), m_sPath(path)
    {
    }
    // Writes the id and the path together and leaves the command unchanged.
    void GetData(int32_t& textureId, C2String& path) const
    {
        textureId = m_nTextureId;
        path = m_sPath;
    }

private:
    int32_t m_nTextureId;
    C2String m_sPath;
};

class CCTID_RC_ReLoadTexture : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_ReLoadTexture(const C2String& path)
        : CCoreThreadInterchangeData(RenderCommandType::kReLoadTexture), m_sPath(path)
    {
    }
    // Valid as long as the command exists, since it refers to the stored string.
    const C2String& GetPath() const { return m_sPath; }

private:
    C2String m_sPath;
};

class CCTID_RC_LoadGUIFont : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_LoadGUIFont(const C2String& name, int32_t size, int32_t weight, bool style1, bool style2, bool style3)
        : CCoreThreadInterchangeData(RenderCommandType::kLoadGUIFont), m_sName(name), m_nSize(size),
          m_abStyle{style1, style2, style3}, m_nWeight(weight)
    {
    }
    void GetData(C2String& name, int32_t& size, int32_t& weight, bool& style1, bool& style2, bool& style3) const
    {
        name = m_sName;
        size = m_nSize;
        weight = m_nWeight;
        style1 = m_abStyle[0];
        style2 = m_abStyle[1];
        style3 = m_abStyle[2];
    }

private:
    C2String m_sName;
    int32_t m_nSize;
    // Holds style1, style2 and style3 at indices 0, 1 and 2. The constructor and GetData both
    // depend on this order, so a change in one needs the same change in the other.
    bool m_abStyle[3];
    int32_t m_nWeight;
};

class CCTID_RC_LoadShaders : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_LoadShaders() : CCoreThreadInterchangeData(RenderCommandType::kLoadShaders) {}
    // Carries no data, because the device to act on is looked up at the time of execution and not
    // when the command is sent.
    void Execute() override;
};

class CCTID_RC_SetQuadNet : public CCoreThreadInterchangeData
{
public:
    // Takes over the net through a plain pointer. The sender's variable still holds the address
    // afterwards, so the sender has to treat it as given away.
    explicit CCTID_RC_SetQuadNet(C2QuadNet* net) : CCoreThreadInterchangeData(RenderCommandType::kSetQuadNet), m_pNet(net) {}
    ~CCTID_RC_SetQuadNet() override;
    // The first call returns the net and makes the caller responsible for deleting it; any further
    // call returns null.
    C2QuadNet* TakeQuadNet();

private:
    C2QuadNet* m_pNet;
};

// Starts (or moves) the instance the game keeps under a key of its own.
class CCTID_RC_PlayEffect : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_PlayEffect(const CEffectManager::SSystemEffectID& key, const S2EffectPlacement& placement,
                        float fadeInTime)
        : CCoreThreadInterchangeData(RenderCommandType::kPlayEffect), m_key(key), m_placement(placement),
          m_fFadeInTime(fadeInTime)
    {
    }
    // Returns the whole request at once: which instance, where it goes and how long it takes to
    // fade in. The key is the one that the fade-out and stop commands have to repeat.
    void GetData(CEffectManager::SSystemEffectID& key, S2EffectPlacement& placement, float& fadeInTime) const
    {
        key = m_key;
        placement = m_placement;
        fadeInTime = m_fFadeInTime;
    }

private:
    CEffectManager::SSystemEffectID m_key;
    S2EffectPlacement m_placement;
    float m_fFadeInTime;
};

// An instance key and a time: 50 fades the instance out, 51 stops it.
template <int32_t TYPE> class CRenderCommandEffectKey : public CCoreThreadInterchangeData
{
public:
    // The key has to equal the one used to play the effect. Both ids share this layout, so only
    // the type id tells a receiver whether to fade out or to stop.
    CRenderCommandEffectKey(const CEffectManager::SSystemEffectID& key, float time)
        : CCoreThreadInterchangeData(TYPE), m_key(key), m_fTime(time)
    {
    }
    void GetData(CEffectManager::SSystemEffectID& key, float& time) const
    {
        key = m_key;
        time = m_fTime;
    }

private:
    CEffectManager::SSystemEffectID m_key;
    float m_fTime;
};

using CCTID_RC_FadeOutEffect = CRenderCommandEffectKey<RenderCommandType::kFadeOutEffect>;
using CCTID_RC_StopEffect = CRenderCommandEffectKey<RenderCommandType::kStopEffect>;

// Carries a batch of instances in one command. The lengths of the id and transform arrays are not
// compared here, so a sender that pairs them by index has to keep them equal itself.
class CCTID_RC_AddEffectInstances : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_AddEffectInstances(int32_t effect, int32_t value, const A2Array<uint32_t>& ids,
                                const A2Array<D3DXMATRIX>& transforms, int32_t value2)
        : CCoreThreadInterchangeData(RenderCommandType::kAddEffectInstances), m_nEffect(effect), m_nValue(value),
          m_ids(ids), m_transforms(transforms), m_nValue2(value2)
    {
    }
    // The two plain integers stand on either side of the arrays: value comes second and value2
    // last. Both are int32_t, so a swapped pair would compile.
    void GetData(int32_t& effect, int32_t& value, A2Array<uint32_t>& ids, A2Array<D3DXMATRIX>& transforms,
                 int32_t& value2) const
    {
        effect = m_nEffect;
        value = m_nValue;
        ids = m_ids;
        transforms = m_transforms;
        value2 = m_nValue2;
    }

private:
    int32_t m_nEffect;
    int32_t m_nValue;
    A2Array<uint32_t> m_ids;
    A2Array<D3DXMATRIX> m_transforms;
    int32_t m_nValue2;
};

// Has the same fields as the add command except for the trailing integer, so the two GetData
// methods are not interchangeable.
class CCTID_RC_UpdateEffectInstances : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_UpdateEffectInstances(int32_t effect, int32_t value, const A2Array<uint32_t>& ids,
                                   const A2Array<D3DXMATRIX>& transforms)
        : CCoreThreadInterchangeData(RenderCommandType::kUpdateEffectInstances), m_nEffect(effect), m_nValue(value),
          m_ids(ids), m_transforms(transforms)
    {
    }
    void GetData(int32_t& effect, int32_t& value, A2Array<uint32_t>& ids, A2Array<D3DXMATRIX>& transforms) const
    {
        effect = m_nEffect;
        value = m_nValue;
        ids = m_ids;
        transforms = m_transforms;
    }

private:
    int32_t m_nEffect;
    int32_t m_nValue;
    A2Array<uint32_t> m_ids;
    A2Array<D3DXMATRIX> m_transforms;
};

class CCTID_RC_DeleteEffectInstances : public CCoreThreadInterchangeData
{
public:
    // Names instances by id only; no transforms are sent, as they are not needed to remove
    // something.
    CCTID_RC_DeleteEffectInstances(int32_t effect, int32_t value, const A2Array<uint32_t>& ids, int32_t value2)
        : CCoreThreadInterchangeData(RenderCommandType::kDeleteEffectInstances), m_nEffect(effect), m_nValue(value),
          m_ids(ids), m_nValue2(value2)
    {
    }
    void GetData(int32_t& effect, int32_t& value, A2Array<uint32_t>& ids, int32_t& value2) const
    {
        effect = m_nEffect;
        value = m_nValue;
        ids = m_ids;
        value2 = m_nValue2;
    }

private:
    int32_t m_nEffect;
    int32_t m_nValue;
    A2Array<uint32_t> m_ids;
    int32_t m_nValue2;
};

class CCTID_RC_StopEffectEntity : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_StopEffectEntity(int32_t first, int32_t second, bool flag)
        : CCoreThreadInterchangeData(RenderCommandType::kStopEffectEntity), m_nFirst(first), m_nSecond(second),
          m_bFlag(flag)
    {
    }
    // The two integers come back in the order in which the constructor received them.
    void GetData(int32_t& first, int32_t& second, bool& flag) const
    {
        first = m_nFirst;
        second = m_nSecond;
        flag = m_bFlag;
    }

private:
    int32_t m_nFirst;
    int32_t m_nSecond;
    bool m_bFlag;
};

class CCTID_RC_PlayTerrainEffect : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_PlayTerrainEffect(uint16_t effectId)
        : CCoreThreadInterchangeData(RenderCommandType::kPlayTerrainEffect), m_nEffectId(effectId)
    {
    }
    // The constructor accepts only 16-bit values, so this narrowing returns exactly what was
    // passed, for example 40000 for 40000.
    uint16_t GetEffectId() const { return static_cast<uint16_t>(m_nEffectId); }

private:
    uint32_t m_nEffectId;
};

class CCTID_RC_EffectVisibility : public CCoreThreadInterchangeData
{
public:
    // The group hash is the HashName of a particle-system description's group name.
    CCTID_RC_EffectVisibility(uint32_t groupHash, bool visible)
        : CCoreThreadInterchangeData(RenderCommandType::kEffectVisibility), m_nGroupHash(groupHash),
          m_bVisible(visible)
    {
    }
    // The group is named by a hash and not by text, so the sender must hash the name with the same
    // function that the receiver's side uses.
    void GetData(uint32_t& groupHash, bool& visible) const
    {
        groupHash = m_nGroupHash;
        visible = m_bVisible;
    }

private:
    uint32_t m_nGroupHash;
    bool m_bVisible;
};

class CCTID_RC_ShotLightning : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_ShotLightning(const SLightningBoltDesc& bolt)
        : CCoreThreadInterchangeData(RenderCommandType::kShotLightning), m_bolt(bolt)
    {
    }
    // Never null, as it points at a member. It becomes invalid with the command, so the receiver
    // must not delete it or keep it.
    const SLightningBoltDesc* GetBolt() const { return &m_bolt; }

private:
    SLightningBoltDesc m_bolt;
};

// Built empty; the setter deletes a held object, takes the new one and clears the caller's pointer.
class CCTID_RC_ShotPostProcess : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_ShotPostProcess() : CCoreThreadInterchangeData(RenderCommandType::kShotPostProcess) {}
    ~CCTID_RC_ShotPostProcess() override;
    // The parameter is a reference to a pointer, so a named pointer variable is needed and a
    // temporary such as a new expression will not bind. After setting A and then B, A has been
    // deleted and B is held.
    void SetPostProcess(SDynamicPostProcess*& postProcess);
    // Returns null when nothing was set or the object was already taken, so the result needs a
    // check before use.
    SDynamicPostProcess* TakePostProcess();

private:
    SDynamicPostProcess* m_pPostProcess = nullptr;
};

class CCTID_RC_DeletePostProcess : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_DeletePostProcess() : CCoreThreadInterchangeData(RenderCommandType::kDeletePostProcess) {}
    void SetId(int32_t id) { m_nId = id; }
    // Gives 0 until SetId has been called.
    int32_t GetId() const { return m_nId; }

private:
    int32_t m_nId = 0;
};

// Starts without a path and is filled through SetData before sending. A command dropped unread
// deletes the path it still holds.
class CCTID_RC_CinematicCameraData : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_CinematicCameraData() : CCoreThreadInterchangeData(RenderCommandType::kCinematicCameraData) {}
    ~CCTID_RC_CinematicCameraData() override;
    // Clears the caller's pointer when it takes the path, so the sender cannot go on using the
    // object by accident.
    void SetData(S2CinematicCameraPath*& data);
    // Moves the path to the caller, who has to delete it. An empty or already emptied command
    // gives null.
    S2CinematicCameraPath* TakeData();

private:
    S2CinematicCameraPath* m_pData = nullptr;
};

class CCTID_RC_SMBorderAnimList : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_SMBorderAnimList(const A2Array<int32_t>& values)
        : CCoreThreadInterchangeData(RenderCommandType::kSMBorderAnimList), m_values(values)
    {
    }
    // Lends the stored array by reference; it must not be used after the command is destroyed.
    const A2Array<int32_t>& GetValues() const { return m_values; }

private:
    A2Array<int32_t> m_values;
};

class CCTID_RC_InitializeHexaCells : public CCoreThreadInterchangeData
{
public:
    // A sender that gives only the cells sends a size of 0.0, so the receiver has to be ready for
    // that value.
    CCTID_RC_InitializeHexaCells(const A2Array<D3DXVECTOR2>& cells, float size = 0.0f)
        : CCoreThreadInterchangeData(RenderCommandType::kInitializeHexaCells), m_cells(cells), m_fSize(size)
    {
    }
    void GetData(A2Array<D3DXVECTOR2>& cells, float& size) const
    {
        cells = m_cells;
        size = m_fSize;
    }

private:
    A2Array<D3DXVECTOR2> m_cells;
    float m_fSize;
};

class CCTID_RC_VisibleHexaCells : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_VisibleHexaCells(int32_t flag, const A2Array<D3DXVECTOR2>& positions)
        : CCoreThreadInterchangeData(RenderCommandType::kVisibleHexaCells), m_positions(positions), m_nFlag(flag)
    {
    }
    void GetData(bool& flag, A2Array<D3DXVECTOR2>& positions) const
    {
        // The flag is read by its low byte, as in the other int32 flags here: 1 gives true and 256
        // gives false.
        flag = static_cast<uint8_t>(m_nFlag) != 0;
        positions = m_positions;
    }

private:
    A2Array<D3DXVECTOR2> m_positions;
    int32_t m_nFlag;
};

class CCTID_RC_OptionParams : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_OptionParams(const COptionParams& params);
    ~CCTID_RC_OptionParams() override;
    // Copies the held values into the caller's object; nothing when either is missing.
    void GetParams(COptionParams* params) const;

private:
    // Created by the constructor and deleted by the destructor, with no take method between them.
    // The receiver gets values and never this pointer.
    COptionParams* m_pParams;
};

class CCTID_RC_PlayVideo : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_PlayVideo(const C2String& path, int32_t mode, const C2Rect& rect, int32_t flag)
        : CCoreThreadInterchangeData(RenderCommandType::kPlayVideo), m_sPath(path), m_nMode(mode), m_rect(rect),
          m_nFlag(flag)
    {
    }
    // The types differ from those of the constructor: mode goes in as int32_t and comes out as
    // uint8_t, so only values from 0 to 255 survive. A mode of 259 would arrive as 3.
    void GetData(C2String& path, uint8_t& mode, C2Rect& rect, bool& flag) const
    {
        path = m_sPath;
        mode = static_cast<uint8_t>(m_nMode);
        rect = m_rect;
        flag = static_cast<uint8_t>(m_nFlag) != 0;
    }

private:
    C2String m_sPath;
    int32_t m_nMode;
    C2Rect m_rect;
    int32_t m_nFlag;
};

class CCTID_RC_GUIPlayVideo : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_GUIPlayVideo(const C2String& path, const C2Rect& rect, int32_t videoId, bool flag1, bool flag2,
                          bool flag3, int32_t value)
        : CCoreThreadInterchangeData(RenderCommandType::kGUIPlayVideo), m_sPath(path), m_rect(rect),
          m_abFlags{flag1, flag2, flag3}, m_nVideoId(videoId), m_nValue(value)
    {
    }
    // The argument order matches the constructor. The three flags share one type, so callers have
    // to keep flag1, flag2 and flag3 in place.
    void GetData(C2String& path, C2Rect& rect, int32_t& videoId, bool& flag1, bool& flag2, bool& flag3,
                 int32_t& value) const
    {
        path = m_sPath;
        rect = m_rect;
        videoId = m_nVideoId;
        flag1 = m_abFlags[0];
        flag2 = m_abFlags[1];
        flag3 = m_abFlags[2];
        value = m_nValue;
    }

private:
    C2String m_sPath;
    C2Rect m_rect;
    // Indices 0, 1 and 2 stand for flag1, flag2 and flag3, in the constructor as well as in
    // GetData.
    bool m_abFlags[3];
    int32_t m_nVideoId;
    int32_t m_nValue;
};

class CCTID_RC_GUIStopVideo : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_GUIStopVideo(int32_t videoId)
        : CCoreThreadInterchangeData(RenderCommandType::kGUIStopVideo), m_nVideoId(videoId)
    {
    }
    // Has to be the same id that the play command was given, because it is all this command says
    // about the video.
    int32_t GetVideoId() const { return m_nVideoId; }

private:
    int32_t m_nVideoId;
};

class CCTID_RC_GUIVideoAlpha : public CCoreThreadInterchangeData
{
public:
    // With no arguments the command addresses video 0 with an alpha of 1.0.
    explicit CCTID_RC_GUIVideoAlpha(int32_t videoId = 0, float alpha = 1.0f)
        : CCoreThreadInterchangeData(RenderCommandType::kGUIVideoAlpha), m_nVideoId(videoId), m_fAlpha(alpha)
    {
    }
    void GetData(int32_t& videoId, float& alpha) const
    {
        videoId = m_nVideoId;
        alpha = m_fAlpha;
    }

private:
    int32_t m_nVideoId;
    float m_fAlpha;
};

// The instance's id, the bit of its effect mask (taken mod 32) and whether it is set.
class CCTID_RC_SetModelInstanceVisibility : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_SetModelInstanceVisibility(int32_t instanceId, uint8_t bit, bool on)
        : CCoreThreadInterchangeData(RenderCommandType::kSetModelInstanceVisibility), m_nInstanceId(instanceId),
          m_nBit(bit), m_bOn(on)
    {
    }
    void GetData(int32_t& instanceId, uint8_t& bit, bool& on) const
    {
        instanceId = m_nInstanceId;
        // Passed on as given; the wrap to 0..31 is not done here. A sender's 33 leaves as 33, and
        // taken mod 32 it means bit 1.
        bit = m_nBit;
        on = m_bOn;
    }

private:
    int32_t m_nInstanceId;
    uint8_t m_nBit;
    bool m_bOn;
};

class CCTID_RC_DataGraphCustomData : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_DataGraphCustomData(int32_t graph, float value)
        : CCoreThreadInterchangeData(RenderCommandType::kDataGraphCustomData), m_nGraph(graph), m_fValue(value)
    {
    }
    // Yields one sample for one graph, so several values need several commands.
    void GetData(int32_t& graph, float& value) const
    {
        graph = m_nGraph;
        value = m_fValue;
    }

private:
    int32_t m_nGraph;
    float m_fValue;
};

// Follows the pattern of the post-process command: built empty, filled by SetShaker, emptied by
// TakeShaker, with the destructor covering a command that was never handled.
class CCTID_RC_CameraShaker : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_CameraShaker() : CCoreThreadInterchangeData(RenderCommandType::kCameraShaker) {}
    ~CCTID_RC_CameraShaker() override;
    void SetShaker(SDynamicCameraShaker*& shaker);
    // After this call the shaker belongs to the caller. The command holds null, so destroying it
    // leaves the shaker alone.
    SDynamicCameraShaker* TakeShaker();

private:
    SDynamicCameraShaker* m_pShaker = nullptr;
};

class CCTID_RC_RemoveGrass : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_RemoveGrass(const D3DXVECTOR3& centre, float radius)
        : CCoreThreadInterchangeData(RenderCommandType::kRemoveGrass), m_vCentre(centre), m_fRadius(radius)
    {
    }
    // Splits its result: the centre is written to the argument and the radius is the return value,
    // so ignoring the return value loses half of the payload.
    float GetData(D3DXVECTOR3& centre) const
    {
        centre = m_vCentre;
        return m_fRadius;
    }

private:
    D3DXVECTOR3 m_vCentre;
    float m_fRadius;
};

class CCTID_RC_GLTerrainEffect_SetState : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_GLTerrainEffect_SetState(int32_t effectId, int32_t systemId, int32_t phase)
        : CCoreThreadInterchangeData(RenderCommandType::kGLTerrainEffectSetState), m_nEffectId(effectId),
          m_nSystemId(systemId), m_nPhase(phase)
    {
    }
    // All three values are int32_t, so the order effect, system, phase is the only thing that
    // keeps them apart.
    void GetData(int32_t& effectId, int32_t& systemId, int32_t& phase) const
    {
        effectId = m_nEffectId;
        systemId = m_nSystemId;
        phase = m_nPhase;
    }

private:
    int32_t m_nEffectId;
    int32_t m_nSystemId;
    int32_t m_nPhase;
};

class CCTID_RC_SetEntityAttachedMeshGroup : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_SetEntityAttachedMeshGroup(int32_t modelId, int32_t entityId, int32_t value, const C2String& name,
                                        bool flag)
        : CCoreThreadInterchangeData(RenderCommandType::kSetEntityAttachedMeshGroup), m_anValues{modelId, entityId,
                                                                                                 value},
          m_bFlag(flag), m_sName(name)
    {
    }
    // Unpacks the array by position, then the name and the flag. The argument order is that of the
    // constructor, not that of the fields.
    void GetData(int32_t& modelId, int32_t& entityId, int32_t& value, C2String& name, bool& flag) const
    {
        modelId = m_anValues[0];
        entityId = m_anValues[1];
        value = m_anValues[2];
        name = m_sName;
        flag = m_bFlag;
    }

private:
    // Index 0 is the model id, 1 the entity id and 2 the value. The constructor fills it in this
    // order and GetData relies on it.
    int32_t m_anValues[3];
    bool m_bFlag;
    C2String m_sName;
};

class CCTID_RC_SetEntityMaterial : public CCoreThreadInterchangeData
{
public:
    CCTID_RC_SetEntityMaterial(int32_t modelId, int32_t entityId, int32_t value)
        : CCoreThreadInterchangeData(RenderCommandType::kSetEntityMaterial), m_anValues{modelId, entityId, value}
    {
    }
    void GetData(int32_t& modelId, int32_t& entityId, int32_t& value) const
    {
        modelId = m_anValues[0];
        entityId = m_anValues[1];
        value = m_anValues[2];
    }

private:
    // Uses the same index order as the mesh group command: model id, entity id, value.
    int32_t m_anValues[3];
};

// Owns its primitive until the graphics core takes it: one that is never
// handled (a quitting graphics core) is freed with the command.
class CCTID_RC_Physics_Debug_Data : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_RC_Physics_Debug_Data(C2PrimitiveRenderData* primitive)
        : CCoreThreadInterchangeData(RenderCommandType::kPhysicsDebugData), m_pPrimitive(primitive)
    {
    }
    ~CCTID_RC_Physics_Debug_Data() override;
    // Looks at the primitive without moving ownership, so the caller must not delete it. It
    // returns null once TakePrimitive has been called.
    C2PrimitiveRenderData* GetPrimitive() const { return m_pPrimitive; }
    // Call this to keep the primitive beyond the command's life; from then on the caller has to
    // delete it.
    C2PrimitiveRenderData* TakePrimitive();

private:
    C2PrimitiveRenderData* m_pPrimitive;
};

class CCTID_RC_CreateTexture2D : public CCoreThreadInterchangeData
{
public:
    // Takes the pixels (an array of width x height ARGB values allocated with new[]).
    CCTID_RC_CreateTexture2D(const C2String& name, int32_t width, int32_t height, uint32_t* pixels)
        : CCoreThreadInterchangeData(RenderCommandType::kCreateTexture2D), m_pPixels(pixels), m_nWidth(width),
          m_nHeight(height), m_sName(name)
    {
    }
    // Uses delete[] to match new[]. After TakeData the pointer is null, and deleting null does
    // nothing.
    ~CCTID_RC_CreateTexture2D() override { delete[] m_pPixels; }
    // Hands out the pixels (the command no longer frees them), the size and a copy of the name.
    void TakeData(uint32_t*& pixels, int32_t& width, int32_t& height, C2String& name);
    // Reads without taking.
    const uint32_t* GetPixels() const { return m_pPixels; }
    // Stays valid after TakeData, which clears only the pixel pointer. A 256 x 128 texture needs
    // 32768 pixel values, or 131072 bytes.
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    const C2String& GetFileName() const { return m_sName; }

private:
    // Owned until TakeData hands it out. The length is not stored separately and follows from
    // width times height.
    uint32_t* m_pPixels;
    int32_t m_nWidth;
    int32_t m_nHeight;
    C2String m_sName;
};
