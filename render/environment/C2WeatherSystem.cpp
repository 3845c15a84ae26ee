/*
 * Blends the level's thirteen weather settings into one working setting, m_current, and drives the
 * sky, fog, water, rain, light and mist effects from it. ChangeWeather, SetWeather,
 * SetWeatherBetween and UpdateBlend decide what m_current holds; Update advances a timed blend,
 * lets the weather spots replace its result, then hands the parts of m_current to the effects, so
 * blending has to come first. The render methods draw what the last Update left. Serialize moves
 * the weather section to or from a level file in a fixed order gated by version, and a completed
 * load ends in RebuildAfterLoad, which builds the effects from the records read.
 */
#include "render/environment/C2WeatherSystem.h"

#include "app/core/S2CameraParams.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "render/deferred/C2GBuffer.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherTypeKeywords.h"
#include "render/environment/WeatherVersions.h"

#include <cmath>
#include <cstdio>

namespace
{
using SectionVersions = S2WeatherVersions;

// These handles name shader parameters; Update binds the textures and the tone vector to them each
// time it runs.
CShaderParamHandle g_weatherFogGradient("g_tFogGradientLight");
CShaderParamHandle g_weatherToneCurve("g_tToneCurve");
CShaderParamHandle g_weatherToneTransform("g_vToneCurveTransform");

constexpr float kWeatherPi = 3.14159265358979323846f;

// The fewest bytes of a light texture (an empty name and the id) and of a mist
// (five empty tables, an empty name, the count and five floats).
constexpr uint64_t kLightTextureMinSize = 8;
// Counting four bytes for each empty table, empty name, count and float: 5 * 4 + 4 + 4 + 5 * 4 =
// 48.
constexpr uint64_t kMistMinSize = 48;

// Guards the indices that callers, spots and level files supply before they address m_settings or
// the blend weights; 0 to 12 pass, -1 and 13 do not.
bool IsWeatherIndex(int32_t index)
{
    return index >= 0 && index < C2WeatherSystem::kWeatherTypeCount;
}

} // namespace

C2WeatherSystem::C2WeatherSystem()
{
    // m_current is a copy, not a reference: blending may overwrite it freely, and a later change
    // to m_settings shows only once a setting is copied or blended again.
    m_current = m_settings[0];
    // The two fogs keep pointers to members of this object, so they hold only while the weather
    // system stays at its address.
    m_bbFog.ForceGrid = &m_forceGrid;
    m_layeredFog.Waves = &m_waveTextures;
}

C2WeatherSystem::~C2WeatherSystem()
{
    // The ocean points at m_waveTextures, so it goes here, while that member is still alive;
    // members are destroyed only after this body has run.
    delete m_pFFTWater;
    m_pFFTWater = nullptr;
    DeleteMists();
    DeleteLightTextures();
}

// The map owns its textures. The objects are deleted first and the entries cleared after, so no id
// is left with a dangling pointer.
void C2WeatherSystem::DeleteLightTextures()
{
    m_lightTextures.DeleteAll();
    m_lightTextures.Clear();
}

void C2WeatherSystem::DeleteMists()
{
    m_mists.DeleteAll();
}

// ---- blending ----

void C2WeatherSystem::ChangeWeather(int32_t index, float blendTime)
{
    // An index out of range leaves the running weather and blend untouched.
    if (!IsWeatherIndex(index))
        return;
    // Both indices name the new weather at once, even for a timed blend, so during the transition
    // m_nCurrentIndex tells where the blend is heading and not what m_current shows. The base
    // weather moves too, which makes the change last when spots are enabled.
    m_nCurrentIndex = index;
    m_nTargetIndex = index;
    m_nBaseWeather = index;
    // A zero, negative or not-a-number time fails this test and switches at once, which also keeps
    // Update from dividing by it.
    if (blendTime > kSmallestNormal)
    {
        // m_current stays as it is, so the blend starts from whatever is showing, even the middle
        // of an earlier blend.
        m_fBlendTime = blendTime;
        m_fBlendElapsed = 0.0f;
        return;
    }
    m_current = m_settings[index];
    m_fBlendTime = 0.0f;
    m_fBlendElapsed = 0.0f;
}

void C2WeatherSystem::SetWeather(int32_t index)
{
    if (!IsWeatherIndex(index))
        return;
    // Unlike ChangeWeather this leaves m_nBaseWeather alone, so with spots enabled the next Update
    // blends around the old base weather again.
    m_nCurrentIndex = index;
    m_nTargetIndex = index;
    m_current = m_settings[index];
    m_fBlendTime = 0.0f;
    m_fBlendElapsed = 0.0f;
}

void C2WeatherSystem::SetWeatherBetween(int32_t indexA, int32_t indexB, float t)
{
    if (!IsWeatherIndex(indexA) || !IsWeatherIndex(indexB))
        return;
    m_nCurrentIndex = indexB;
    m_nTargetIndex = indexB;
    // Lerp works in place, so A is copied in first and then moved towards B by t: 0.25 keeps three
    // quarters of A. B is reported as the current weather whatever t is.
    m_current = m_settings[indexA];
    m_current.Lerp(m_settings[indexB], t);
    m_fBlendTime = 0.0f;
    m_fBlendElapsed = 0.0f;
}

void C2WeatherSystem::UpdateBlend(const S2WeatherBlend& weights)
{
    // The weights are worked on in a local copy; the caller's stay as they are, and an early
    // return leaves m_current unchanged.
    float w[kWeatherTypeCount];
    double sum = 0.0;
    for (int32_t i = 0; i < kWeatherTypeCount; ++i)
    {
        // Negative (and not-a-number) weights count as nothing.
        w[i] = weights.afValues[i] > 0.0f ? weights.afValues[i] : 0.0f;
        sum += w[i];
    }
    // A vector without weight (or with an infinite one) would divide by zero: the blend stays.
    if (!(sum > 0.0) || !std::isfinite(sum))
        return;
    // Normalise, ease, normalise again.
    double eased = 0.0;
    // The cosine maps 0 to 0 and 1 to 1 but favours large shares, and its results need not add up
    // to one, hence the second division. Weights 2, 1, 1 become 0.5, 0.25, 0.25, ease to 0.5,
    // 0.146, 0.146 with the sum 0.793, and end as 0.631, 0.185, 0.185.
    for (float& value : w)
    {
        value = static_cast<float>(value / sum);
        value = 0.5f - 0.5f * std::cos(kWeatherPi * value);
        eased += value;
    }
    if (!(eased > 0.0))
        return;
    for (float& value : w)
        value = static_cast<float>(value / eased);
    // The largest weight, the first on ties; weather 0 competes only with a positive weight.
    int32_t dominant = 0;
    float best = w[0] > 0.0f ? w[0] : 0.0f;
    for (int32_t i = 1; i < kWeatherTypeCount; ++i)
        if (w[i] > best)
        {
            best = w[i];
            dominant = i;
        }
    // The indices can name only one weather, so a mixture is reported as its strongest part.
    m_nCurrentIndex = dominant;
    m_nTargetIndex = dominant;

    // The arrays and tables take the dominant weather's shape, so that with one
    // weather at full weight the current setting is that setting.
    if (best == 1.0f)
    {
        // One weather holds the whole weight: the sum would be that setting (up to the
        // renormalised sun direction's last bit), so it is copied as it stands.
        m_current = m_settings[dominant];
        m_fBlendTime = 0.0f;
        m_fBlendElapsed = 0.0f;
        return;
    }
    // The order matters: the shape is taken first so that the arrays and tables have their sizes,
    // then the values are zeroed so that the sum starts from nothing, and FinishBlend may run only
    // once the last weighted setting is in.
    m_current.TakeShapeOf(m_settings[dominant]);
    m_current.Zero();
    for (int32_t i = 0; i < kWeatherTypeCount; ++i)
        if (w[i] > kSmallestNormal || w[i] < -kSmallestNormal)
            m_current.AddWeighted(m_settings[i], w[i]);
    m_current.FinishBlend();
    // Stopping the timer keeps the next Update from pulling this mixture towards the single
    // dominant weather.
    m_fBlendTime = 0.0f;
    m_fBlendElapsed = 0.0f;
}

void C2WeatherSystem::BlendAroundSpots(float targetX, float targetY)
{
    // The base weather enters with weight 1 and a spot with at most 3 for a positive radius, so
    // the base still shows at the centre of a lone spot of another weather: shares 0.25 and 0.75
    // ease to about 0.15 and 0.85. Spots of the same weather add up.
    S2WeatherBlend weights;
    if (IsWeatherIndex(m_nBaseWeather))
        weights.afValues[m_nBaseWeather] += 1.0f;
    for (const SWeatherSpot& spot : m_spots)
    {
        if (!IsWeatherIndex(spot.weather))
            continue;
        const float dx = spot.x - targetX;
        const float dy = spot.y - targetY;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Falls linearly from 1 at the centre to 0 at the rim: radius 100 and distance 25 give
        // 0.75, so a weight of 2.25.
        float f = (spot.radius - d) / spot.radius;
        // Written as a negated test so that not-a-number is caught too: a zero radius gives 0/0 at
        // the centre and minus infinity elsewhere, and both count as no influence.
        if (!(f > 0.0f))
            f = 0.0f;
        weights.afValues[spot.weather] += 3.0f * f;
    }
    UpdateBlend(weights);
}

void C2WeatherSystem::Update(float milliseconds, float timeScale, bool waveFlag)
{
    // 1. The timed blend.
    m_fBlendElapsed += milliseconds * timeScale;
    if (m_fBlendTime > kSmallestNormal)
    {
        // Lerp starts from the m_current of the previous step, not from the setting the blend
        // began with, so the steps compound. With a time of 1000 and steps of 250 the factors
        // 0.25, 0.5 and 0.75 leave about 9 percent of the start, and the fourth step copies the
        // target.
        if (m_fBlendTime > m_fBlendElapsed)
            m_current.Lerp(m_settings[m_nTargetIndex], m_fBlendElapsed / m_fBlendTime);
        else
        {
            // The target is copied rather than reached by Lerp, so the end is exact and the zeroed
            // time switches this step off.
            m_nCurrentIndex = m_nTargetIndex;
            m_current = m_settings[m_nTargetIndex];
            m_fBlendTime = 0.0f;
            m_fBlendElapsed = 0.0f;
        }
    }

    // 2. The spots around the camera's target.
    const CRenderCore* core = CRenderCore::PeekInstance();
    // Runs after the timed blend and replaces its result: with a valid base weather UpdateBlend
    // rewrites m_current and stops the timer, so a ChangeWeather time has no visible effect while
    // spots are on.
    if (m_bSpotsEnabled)
    {
        // Without a render core the spots are measured from the world origin.
        const D3DXVECTOR3 target = core ? core->GetCurrentCamera().vTarget : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        BlendAroundSpots(target.x, target.y);
    }

    // 3. The wave textures.
    if (waveFlag)
        m_waveTextures.Update(milliseconds);

    // 4. The lights of the current setting.
    m_current.Sun.Update();
    // The lights belong to m_current, which the blending above may just have overwritten, so they
    // are updated only after it.
    for (C2PointLight& light : m_current.PointLights)
        light.Update();
    for (C2SpotLight& light : m_current.SpotLights)
        light.Update();

    // 5. Water, FFT water, billboard fog, layered fog and clouds.
    m_water.Update(milliseconds, m_current.Water);
    // The pointer is null when the level's settings ask for no water.
    if (m_pFFTWater)
        m_pFFTWater->Update(milliseconds, m_current.FFTWater);
    m_bbFog.Update(milliseconds, m_current.BBFog);
    m_layeredFog.Update(milliseconds, m_current.LayeredFog);
    m_clouds.Update(milliseconds, m_current.Clouds);

    // 6. The fog gradient.
    m_fogGradientRing.UploadColorTable(m_current.Fog.Gradient);
    // Bound again after each upload, so the shader follows whichever texture the ring now holds as
    // current.
    CDevice::SetTexture(g_weatherFogGradient, m_fogGradientRing.GetCurrentTexture());

    // 7. Rain and lightning.
    m_rain.Update(milliseconds, m_current.Rain);
    // Lightning gets scaled time, like the timed blend, while water, fog, clouds, rain and mists
    // get the plain milliseconds; at a time scale of 0 the first two stand still and the others go
    // on.
    m_lightning.Update(milliseconds * timeScale, m_current.Lightning);

    // 8. The force grid.
    const COptionParams defaults;
    // Default options stand in when there is no render core; the shadow test at the end of this
    // method reads the same reference.
    const COptionParams& options = core ? core->GetOptions() : defaults;
    if (options.BillboardDistance > kForceGridBillboardDistance)
        m_forceGrid.Update(milliseconds, m_current.ForceGrid);

    // 9. The tone curve.
    const S2Vector4Table& tone = m_current.Sun.ToneTable;
    m_toneCurveRing.UploadVector4Table(tone);
    CDevice::SetTexture(g_weatherToneCurve, m_toneCurveRing.GetCurrentTexture());
    // The curve's range goes along with its texture, since both change with the blended setting.
    CDevice::SetVector2(g_weatherToneTransform, D3DXVECTOR2(tone.rangeStart, tone.rangeLength));

    // 10. The mists, each with its parameter; a mist beyond the setting's parameters takes the default record.
    const S2BBMistDynamicParams defaultMist;
    // Mists belong to the level and their parameters to the setting, matched by index, so the
    // counts may differ: with three mists and two records the third mist takes the default.
    for (int32_t i = 0; i < m_mists.GetCount(); ++i)
        m_mists[i]->Update(milliseconds,
                           i < m_current.MistParams.GetCount() ? m_current.MistParams[i] : defaultMist);

    // 11. The static whole-level shadow keeps the clear weather's sun direction.
    if (ShadowQualityHasMode1(options.ShadowDetail))
        m_current.Sun.Direction = m_settings[WEATHER_CLEAR].Sun.Direction;
}

// ---- drawing ----

void C2WeatherSystem::RenderLightning()
{
    m_lightning.Render();
}

void C2WeatherSystem::RenderMists()
{
    for (C2BBMist* mist : m_mists)
        mist->Render();
}

void C2WeatherSystem::RenderFog()
{
    m_bbFog.Render();
}

void C2WeatherSystem::RenderLayeredFog()
{
    m_layeredFog.Render();
}

void C2WeatherSystem::RenderRain()
{
    m_rain.Render();
}

void C2WeatherSystem::RenderClouds()
{
    m_clouds.Render();
}

void C2WeatherSystem::RenderSkyDome()
{
    // The dome belongs to the level, but its gradients come from the blended setting, so the sky
    // follows the weather.
    m_skyDome.Render(m_current.SkyGradients);
}

void C2WeatherSystem::RenderWater()
{
    if (m_pFFTWater)
        m_pFFTWater->Render(m_current.FFTWater);
}

void C2WeatherSystem::RenderWaterHookA(int32_t a, int32_t b)
{
    if (m_pFFTWater)
        m_pFFTWater->HookA(m_current.FFTWater, a, b);
}

void C2WeatherSystem::RenderWaterHookB(int32_t a, int32_t b)
{
    if (m_pFFTWater)
        m_pFFTWater->HookB(m_current.FFTWater, a, b);
}

// ---- the level file's section ----

bool C2WeatherSystem::Fail(C2Archive& archive, const char* item, int32_t index, const char* reason)
{
    // Gives texts such as "weather.mist[2] at byte 512: short or corrupt data"; an index of -1
    // drops the brackets. Text beyond the buffer is cut off.
    char text[256];
    if (index >= 0)
        std::snprintf(text, sizeof text, "weather.%s[%d] at byte %u: %s", item, index, archive.GetPosition(), reason);
    else
        std::snprintf(text, sizeof text, "weather.%s at byte %u: %s", item, archive.GetPosition(), reason);
    m_loadError = C2String(text);
    // Raising the overrun flag tells code that checks only the archive about the failure, even
    // when the bytes were there but held an impossible value. The false result lets callers return
    // this call directly.
    archive.SetOverrun();
    return false;
}

bool C2WeatherSystem::SerializeSettings(C2Archive& archive)
{
    for (int32_t k = 0; k < kWeatherTypeCount; ++k)
    {
        C2ArchiveSectionMark mark(archive, "weather.setting", k);
        // Serialize reports through item which part it was at, and that picks the name for the
        // error text.
        int32_t item = 0;
        if (!m_settings[k].Serialize(archive, &item))
        {
            char what[96];
            std::snprintf(what, sizeof what, "%s: short or corrupt data", S2WeatherSetting::kItemNames[item]);
            return Fail(archive, "setting", k, what);
        }
    }
    return true;
}

// Passes the level-wide records in file order, in both directions. A record newer than the file's
// version is skipped and its member keeps what it held, so a new record needs its own version gate
// at the same place for reading and writing.
bool C2WeatherSystem::SerializeLevelRecords(C2Archive& archive)
{
    using SV = SectionVersions;
    const uint32_t v = archive.GetVersion();
    // One level-wide record under its own mark; a failure is reported inside the mark.
    auto record = [&](const char* name, const char* reason, auto&& body) {
        C2ArchiveSectionMark mark(archive, name);
        // Both tests are needed: the plain records answer true whatever happens, so only the
        // overrun flag shows that they were cut short.
        if (body() && !archive.HasOverrun())
            return true;
        return Fail(archive, name, -1, reason);
    };
    // Wraps a settings object whose Serialize gives no verdict into the bool-returning body that
    // record expects.
    auto plain = [&](auto& settings) {
        return [&] {
            settings.Serialize(archive);
            return true;
        };
    };
    constexpr const char* kShort = "short data";

    if (!record("water settings", kShort, plain(m_waterSettings)))
        return false;
    if (v >= SV::kVersionWaves && !record("wave settings", kShort, plain(m_waveSettings)))
        return false;
    if (v >= SV::kVersionFFTWater && !record("fft water settings", kShort, plain(m_fftWaterSettings)))
        return false;
    if (!record("billboard fog settings", kShort, plain(m_bbFogSettings)))
        return false;
    if (v >= SV::kVersionLayeredFog && !record("layered fog settings", kShort, plain(m_layeredFogSettings)))
        return false;
    if (!record("cloud settings", kShort, plain(m_cloudSettings)))
        return false;
    // Older files keep one cloud size for the whole level, so it is spread over the thirteen
    // settings. This has to follow the reading of both the settings and the cloud record, and come
    // before RebuildAfterLoad copies a setting into m_current.
    if (!archive.IsStoring() && v < SV::kVersionCloudSizeInSetting)
        for (S2WeatherSetting& setting : m_settings)
        {
            setting.Clouds.Size = m_cloudSettings.LegacySize;
            // A stored ratio of 2.0 becomes 1.4 in each setting.
            setting.Clouds.SizeRatio = m_cloudSettings.LegacySizeRatio * 0.7f;
        }
    if (!record("curve tables", "short or corrupt data", [&] { return m_curveTables.Serialize(archive); }) ||
        !record("sky dome settings", kShort, plain(m_skyDomeSettings)) ||
        !record("rain settings", kShort, plain(m_rainSettings)))
        return false;
    // The version is tested first, so for an older file the record is not touched at all.
    if (v >= SV::kVersionLightning && !record("lightning", "short data or a point count the file cannot hold",
                                              [&] { return m_lightning.Serialize(archive); }))
        return false;
    if (v >= SV::kVersionCascadeSets &&
        !record("cascade sets", "short data or a count the file cannot hold",
                [&] { return SerializeShadowCascadeSets(archive, m_cascadeSets); }))
        return false;
    return true;
}

bool C2WeatherSystem::SerializeLightTextures(C2Archive& archive)
{
    C2ArchiveSectionMark mark(archive, "light textures");
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_nLightTextureValue);
        archive.WriteInt32(m_lightTextures.GetCount());
        // The id is not written here because each texture stores its own; loading takes the map
        // key from texture->Id.
        for (auto& [id, texture] : m_lightTextures)
            texture->Serialize(archive);
        return true;
    }
    DeleteLightTextures();
    int32_t count = 0;
    archive.ReadInt32(m_nLightTextureValue);
    archive.ReadInt32(count);
    // The count is checked against the bytes left before anything is allocated, so a corrupt count
    // cannot drive the loop: with 100 bytes left, at most 12 entries of 8 bytes fit.
    if (archive.HasOverrun() || !archive.CanRead(count, kLightTextureMinSize))
        return Fail(archive, "light textures", -1, "short data or a count the file cannot hold");
    for (int32_t i = 0; i < count; ++i)
    {
        auto* texture = new SLightTexture();
        if (!texture->Serialize(archive))
        {
            // The texture is not in the map yet, so nothing else would free it.
            delete texture;
            return Fail(archive, "light texture", i, "short data");
        }
        // A later entry with the same id takes the earlier one's place.
        if (m_lightTextures.Contains(texture->Id))
            m_lightTextures.DeleteAndErase(texture->Id);
        m_lightTextures.Set(texture->Id, texture);
    }
    return true;
}

bool C2WeatherSystem::SerializeMists(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_mists.GetCount());
        for (int32_t i = 0; i < m_mists.GetCount(); ++i)
        {
            C2ArchiveSectionMark mark(archive, "mist", i);
            m_mists[i]->Serialize(archive);
        }
        return true;
    }
    DeleteMists();
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kMistMinSize))
        return Fail(archive, "mists", -1, "short data or a count the file cannot hold");
    for (int32_t i = 0; i < count; ++i)
    {
        C2ArchiveSectionMark mark(archive, "mist", i);
        auto* mist = new C2BBMist();
        // The mist joins the owning array before it is read, so on a failure it is freed with the
        // others and must not be deleted here.
        m_mists.Add(mist);
        if (!mist->Serialize(archive))
            return Fail(archive, "mist", i, "short or corrupt data");
        // Build comes after the whole record has been read, since it works from the loaded values.
        mist->Build();
    }
    return true;
}

bool C2WeatherSystem::SerializeSpots(C2Archive& archive)
{
    C2ArchiveSectionMark mark(archive, "spots");
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_nBaseWeather);
        archive.WriteInt32(m_spots.GetCount());
        for (const SWeatherSpot& spot : m_spots)
        {
            archive.WriteVector2(D3DXVECTOR2(spot.x, spot.y));
            archive.WriteFloat(spot.radius);
            archive.WriteInt32(spot.weather);
        }
        return true;
    }
    // Old spots go before the new count is known, so a failed load leaves only the spots read up
    // to the failure.
    m_spots.Clear();
    int32_t count = 0;
    archive.ReadInt32(m_nBaseWeather);
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, SWeatherSpot::kStoredSize))
        return Fail(archive, "spots", -1, "short data or a count the file cannot hold");
    // The base weather and each spot's weather address the thirteen weights.
    if (!IsWeatherIndex(m_nBaseWeather))
        return Fail(archive, "spots", -1, "base weather outside 0-12");
    for (int32_t i = 0; i < count; ++i)
    {
        SWeatherSpot spot;
        D3DXVECTOR2 position(0.0f, 0.0f);
        archive.ReadVector2(position);
        archive.ReadFloat(spot.radius);
        archive.ReadInt32(spot.weather);
        spot.x = position.x;
        spot.y = position.y;
        if (archive.HasOverrun())
            return Fail(archive, "spot", i, "short data");
        // Loading rejects a bad weather outright, although BlendAroundSpots would merely skip such
        // a spot; the spot is added only after both checks.
        if (!IsWeatherIndex(spot.weather))
            return Fail(archive, "spot", i, "weather outside 0-12");
        m_spots.Add(spot);
    }
    return true;
}

bool C2WeatherSystem::Serialize(C2Archive& archive)
{
    using SV = SectionVersions;
    const uint32_t v = archive.GetVersion();
    // Cleared at the start, so after a success the text is empty and after a failure it belongs to
    // this call.
    m_loadError = C2String();
    C2ArchiveSectionMark mark(archive, "weather");
    if (!SerializeSettings(archive) || !SerializeLevelRecords(archive))
        return false;
    if (v >= SV::kVersionLightTextures && !SerializeLightTextures(archive))
        return false;
    // A file too old to carry light textures still has to drop those of the level before it.
    if (!archive.IsStoring() && v < SV::kVersionLightTextures)
        DeleteLightTextures();
    if (v != 0 && !SerializeMists(archive))
        return false;
    // Only older versions carry the blend state, in this place between mists and spots.
    if (v < SV::kVersionBlendNotStored)
    {
        C2ArchiveSectionMark blendMark(archive, "blend");
        if (archive.IsStoring())
        {
            archive.WriteInt32(m_nCurrentIndex);
            archive.WriteInt32(m_nTargetIndex);
            archive.WriteFloat(m_fBlendTime);
            archive.WriteFloat(m_fBlendElapsed);
        }
        else
        {
            archive.ReadInt32(m_nCurrentIndex);
            // The target and the times are read to keep the position right but not checked: at the
            // end of the load RebuildAfterLoad overwrites them, and only the current index counts.
            archive.ReadInt32(m_nTargetIndex);
            archive.ReadFloat(m_fBlendTime);
            archive.ReadFloat(m_fBlendElapsed);
            if (archive.HasOverrun())
                return Fail(archive, "blend", -1, "short data");
            // The stored current index picks the setting copied below.
            if (!IsWeatherIndex(m_nCurrentIndex))
                return Fail(archive, "blend", -1, "current weather outside 0-12");
        }
    }
    if (v >= SV::kVersionSpots && !SerializeSpots(archive))
        return false;
    if (archive.HasOverrun())
        return Fail(archive, "section", -1, "short data");
    // Reached only when the whole section was read, so a failed load leaves the effects unbuilt
    // and m_current as it was.
    if (!archive.IsStoring())
        RebuildAfterLoad();
    return true;
}

void C2WeatherSystem::RebuildAfterLoad()
{
    // The waves are built first because the ocean below is initialised with a pointer to them.
    // Their spectrum comes from the base weather's setting alone, not from the blend.
    m_waveTextures.Build(m_waveSettings, m_settings[m_nBaseWeather].WaveSpectrum);
    m_water.Reset(m_waterSettings);
    // Dropped before NoWater is looked at, so a level without water does not keep the previous
    // level's ocean.
    delete m_pFFTWater;
    m_pFFTWater = nullptr;
    if (!m_fftWaterSettings.NoWater)
    {
        auto* ocean = new COldFFTWater();
        // Waves is set before Init so that the ocean has its textures from the start.
        ocean->Waves = &m_waveTextures;
        m_pFFTWater = ocean;
        ocean->Init(m_fftWaterSettings);
    }
    m_bbFog.Build(m_bbFogSettings);
    m_layeredFog.Build(m_layeredFogSettings);
    m_clouds.Build(m_cloudSettings);
    m_skyDome.Apply(m_skyDomeSettings);
    m_rain.Build(m_rainSettings);
    m_fogGradientRing.Release();
    m_lightning.LoadTextures();
    // The level starts settled: current and target agree, m_current is a fresh copy of the loaded
    // setting and no timed blend is running.
    m_nTargetIndex = m_nCurrentIndex;
    m_current = m_settings[m_nCurrentIndex];
    m_fBlendTime = 0.0f;
    m_fBlendElapsed = 0.0f;
}
