/*
 * Compares, blends and serializes the weather records. Level-wide settings only compare and
 * serialize here, while per-weather records can also move towards another record with Lerp or be
 * built up as a weighted sum, with Zero first and then AddWeighted once per contributing record.
 * One Serialize serves both loading and storing, so the order of its calls is the file layout, and
 * a field newer than the archive's version keeps the value it already has. Records with sample
 * tables return a bool so that a failed table reaches the caller. The shared flag g_bEditorData
 * decides whether authoring curves are part of the stream.
 */
#include "render/environment/WeatherPartRecords.h"

#include "foundation/C2Archive.h"
#include "render/effects/CPSNode.h"
#include "render/environment/WeatherRecordOps.h"

namespace
{
bool SameWeatherString(const C2String& a, const C2String& b)
{
    return a == b;
}

// The float floats of a settings record compared like the blended ones.
bool SameWeatherFloat(float a, float b)
{
    // Equal means neither smaller nor larger, with no tolerance. Unlike a == b this makes a NaN
    // equal to any number: for a = NaN and b = 3 both comparisons are false, so the result is
    // true. A NaN in a field therefore does not by itself make two records differ.
    return !(a < b) && !(a > b);
}
} // namespace

// ---- sky ----

bool S2SkyDomeParams::Equals(const S2SkyDomeParams& other) const
{
    return SameWeatherFloat(HorizontalScale, other.HorizontalScale) &&
           SameWeatherFloat(VerticalScale, other.VerticalScale) && SameWeatherFloat(Height, other.Height);
}

// There is no version gate here, so the three floats are expected in an archive of any version, in
// this order.
void S2SkyDomeParams::Serialize(C2Archive& archive)
{
    SerializeWeatherFloat(archive, HorizontalScale);
    SerializeWeatherFloat(archive, VerticalScale);
    SerializeWeatherFloat(archive, Height);
}

// Both tables go through AssignWeatherTable, as in the other records with a hand-written
// assignment, while the copy constructor stays the default one.
S2SkyGradients& S2SkyGradients::operator=(const S2SkyGradients& other)
{
    AssignWeatherTable(First, other.First);
    AssignWeatherTable(Second, other.Second);
    return *this;
}

bool S2SkyGradients::Equals(const S2SkyGradients& other) const
{
    return First.Equals(other.First) && Second.Equals(other.Second);
}

void S2SkyGradients::Lerp(const S2SkyGradients& other, float t)
{
    First.Lerp(other.First, t);
    Second.Lerp(other.Second, t);
}

// Start of a weighted sum: the tables are cleared here and AddWeighted then adds each contributing
// record. Without this step the sum would include what the record held before.
void S2SkyGradients::Zero()
{
    First.Clear();
    Second.Clear();
}

void S2SkyGradients::AddWeighted(const S2SkyGradients& other, float w)
{
    First.AddScaled(other.First, w);
    Second.AddScaled(other.Second, w);
}

// The && stops at the first failure: when First is refused, Second is neither read nor changed.
// The record can then be half loaded, so a false result means its contents are not to be used.
bool S2SkyGradients::Serialize(C2Archive& archive)
{
    return First.Serialize(archive) && Second.Serialize(archive);
}

// ---- lightning ----

bool S2LightningParams::Equals(const S2LightningParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2LightningParams::Lerp(const S2LightningParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2LightningParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2LightningParams::AddWeighted(const S2LightningParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

// The file order differs from the order of Refs: Interval comes before RandomPointProbability, and
// Colour before Radius. The calls can't be replaced by a loop over Refs without changing the
// format.
void S2LightningParams::Serialize(C2Archive& archive)
{
    SerializeWeatherFloat(archive, Interval);
    SerializeWeatherFloat(archive, RandomPointProbability);
    SerializeWeatherFloat(archive, Height);
    SerializeWeatherFloat(archive, FourthValue);
    SerializeWeatherFloat(archive, Frames);
    SerializeWeatherFloat(archive, BranchJitter);
    SerializeWeatherVector4(archive, Colour);
    SerializeWeatherFloat(archive, Radius);
    SerializeWeatherFloat(archive, GroundWidth);
}

// ---- water and waves ----

bool S2WaterSettings::Equals(const S2WaterSettings& other) const
{
    // The bool, the two integers and the three texture names must match exactly; the floats go
    // through SameWeatherFloat.
    return Enabled == other.Enabled && TexRepeat == other.TexRepeat && GridResolution == other.GridResolution &&
           SameWeatherFloat(Scale, other.Scale) && SameWeatherFloat(FarDistance, other.FarDistance) &&
           SameWeatherString(TextureName1, other.TextureName1) && SameWeatherString(TextureName2, other.TextureName2) &&
           SameWeatherString(TextureName3, other.TextureName3);
}

void S2WaterSettings::Serialize(C2Archive& archive)
{
    SerializeWeatherBool(archive, Enabled);
    SerializeWeatherInt(archive, TexRepeat);
    SerializeWeatherInt(archive, GridResolution);
    SerializeWeatherFloat(archive, Scale);
    SerializeWeatherFloat(archive, FarDistance);
    archive.SerializeString(TextureName1);
    archive.SerializeString(TextureName2);
    archive.SerializeString(TextureName3);
}

S2WaterDynamicParams& S2WaterDynamicParams::operator=(const S2WaterDynamicParams& other)
{
    // Leaves early on self-assignment, so AssignWeatherTable is not given the same table as source
    // and target.
    if (this == &other)
        return *this;
    // Refs lists the fields of both records in the same order, so index i is the same field on
    // either side: mine[5] and theirs[5] are both FogColorLight.x. A float missing from Refs would
    // not be copied here.
    auto mine = Refs(*this);
    const auto theirs = Refs(other);
    for (size_t i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
    AssignWeatherTable(ColorTable, other.ColorTable);
    return *this;
}

bool S2WaterDynamicParams::Equals(const S2WaterDynamicParams& other) const
{
    return RecordFloatsEqual(*this, other) && ColorTable.Equals(other.ColorTable);
}

void S2WaterDynamicParams::Lerp(const S2WaterDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
    ColorTable.Lerp(other.ColorTable, t);
}

void S2WaterDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
    ColorTable.Clear();
}

void S2WaterDynamicParams::AddWeighted(const S2WaterDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
    ColorTable.AddScaled(other.ColorTable, w);
}

bool S2WaterDynamicParams::Serialize(C2Archive& archive)
{
    // The colour table comes before the floats in the file. If it fails, the floats are left
    // untouched, since the archive position can no longer be relied on to be at the first of them.
    if (!ColorTable.Serialize(archive))
        return false;
    // Here the order of Refs is the file order, unlike in the lightning record. Reordering the
    // list or inserting a float into it changes the layout of stored levels, even if this method
    // is not touched.
    for (float* value : Refs(*this))
        SerializeWeatherFloat(archive, *value);
    // A load that runs short is reported only after the floats were assigned, so on false the
    // record may already be partly overwritten.
    return !archive.HasOverrun();
}

bool S2WaveSettings::Equals(const S2WaveSettings& other) const
{
    return Enabled == other.Enabled && FieldSize == other.FieldSize &&
           SameWeatherFloat(MinSpeedFactor, other.MinSpeedFactor) && OneWay == other.OneWay;
}

void S2WaveSettings::Serialize(C2Archive& archive)
{
    SerializeWeatherBool(archive, Enabled);
    SerializeWeatherInt(archive, FieldSize);
    SerializeWeatherFloat(archive, MinSpeedFactor);
    SerializeWeatherBool(archive, OneWay);
}

// The three curves are left to their default constructors, so a copy carries the sampled tables
// but nothing to edit them with.
S2WaveSpectrum::S2WaveSpectrum(const S2WaveSpectrum& other)
    : AmplitudeTable(other.AmplitudeTable), SpeedTable(other.SpeedTable), DirectionTable(other.DirectionTable),
      Param1(other.Param1), Param2(other.Param2)
{
}

// The target keeps its own authoring curves, which then need not match the tables it has just
// received. Equals does not look at the curves either.
S2WaveSpectrum& S2WaveSpectrum::operator=(const S2WaveSpectrum& other)
{
    AssignWeatherTable(AmplitudeTable, other.AmplitudeTable);
    AssignWeatherTable(SpeedTable, other.SpeedTable);
    AssignWeatherTable(DirectionTable, other.DirectionTable);
    Param1 = other.Param1;
    Param2 = other.Param2;
    return *this;
}

bool S2WaveSpectrum::Equals(const S2WaveSpectrum& other) const
{
    return AmplitudeTable.Equals(other.AmplitudeTable) && SpeedTable.Equals(other.SpeedTable) &&
           DirectionTable.Equals(other.DirectionTable) && SameWeatherFloat(Param1, other.Param1) &&
           SameWeatherFloat(Param2, other.Param2);
}

void S2WaveSpectrum::Lerp(const S2WaveSpectrum& other, float t)
{
    AmplitudeTable.Lerp(other.AmplitudeTable, t);
    SpeedTable.Lerp(other.SpeedTable, t);
    DirectionTable.Lerp(other.DirectionTable, t);
    // Moves by the fraction t of the remaining difference: from 1 towards 3 with t = 0.25 gives 1
    // + 2 * 0.25 = 1.5.
    Param1 += (other.Param1 - Param1) * t;
    Param2 += (other.Param2 - Param2) * t;
}

void S2WaveSpectrum::Zero()
{
    ClearTables();
    Param1 = 0.0f;
    Param2 = 0.0f;
}

void S2WaveSpectrum::AddWeighted(const S2WaveSpectrum& other, float w)
{
    AmplitudeTable.AddScaled(other.AmplitudeTable, w);
    SpeedTable.AddScaled(other.SpeedTable, w);
    DirectionTable.AddScaled(other.DirectionTable, w);
    // Not weighted, so the last record added wins: adding Param2 = 0.05 with weight 0.7 and then
    // 0.1 with weight 0.3 leaves 0.1, not 0.065. Even a weight of 0 replaces both values, so the
    // order of the calls matters.
    Param1 = other.Param1;
    Param2 = other.Param2;
}

// Clears the sampled tables only; Zero builds on it and resets the two floats as well.
void S2WaveSpectrum::ClearTables()
{
    AmplitudeTable.Clear();
    SpeedTable.Clear();
    DirectionTable.Clear();
}

bool S2WaveSpectrum::Serialize(C2Archive& archive)
{
    bool ok = true;
    // With editor data the curves stand before the tables. Nothing here marks in the stream
    // whether they are present, so a load needs the same g_bEditorData setting as the store that
    // wrote the data; otherwise the tables would be read from the wrong position.
    if (g_bEditorData)
        ok = AmplitudeCurve.Serialize(archive) && SpeedCurve.Serialize(archive) && DirectionCurve.Serialize(archive);
    ok = ok && AmplitudeTable.Serialize(archive) && SpeedTable.Serialize(archive) && DirectionTable.Serialize(archive);
    // Below version 682 the stream ends with the tables and both floats keep the values they had
    // before the call. The gate applies to storing too, so what is written matches the version of
    // the archive.
    if (archive.GetVersion() >= kVersionParams)
    {
        SerializeWeatherFloat(archive, Param1);
        SerializeWeatherFloat(archive, Param2);
    }
    return ok && !archive.HasOverrun();
}

// ---- FFT water ----

bool S2FFTWaterSettings::Equals(const S2FFTWaterSettings& other) const
{
    return Enabled == other.Enabled && NoWater == other.NoWater && InnerSize == other.InnerSize &&
           SameWeatherFloat(Height, other.Height) && Flip == other.Flip &&
           SameWeatherString(SpecTextureName, other.SpecTextureName) &&
           SameWeatherString(ExtraTextureName, other.ExtraTextureName) &&
           SameWeatherString(FoamTextureName, other.FoamTextureName);
}

// NoWater sits at the end although it is declared second: it joined the format at version 142, and
// files older than that stop after the foam texture name.
void S2FFTWaterSettings::Serialize(C2Archive& archive)
{
    SerializeWeatherBool(archive, Enabled);
    SerializeWeatherInt(archive, InnerSize);
    SerializeWeatherFloat(archive, Height);
    SerializeWeatherBool(archive, Flip);
    archive.SerializeString(SpecTextureName);
    archive.SerializeString(ExtraTextureName);
    archive.SerializeString(FoamTextureName);
    if (archive.GetVersion() >= kVersionNoWater)
        SerializeWeatherBool(archive, NoWater);
}

// Refs leaves Scale out because it is not blended, so it needs its own line below. The editing
// curves start out as default ones in the copy.
S2FFTWaterDynamicParams::S2FFTWaterDynamicParams(const S2FFTWaterDynamicParams& other)
    : SpecTable(other.SpecTable), FalloffTable(other.FalloffTable)
{
    auto mine = Refs(*this);
    const auto theirs = Refs(other);
    for (size_t i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
    Scale = other.Scale;
}

S2FFTWaterDynamicParams& S2FFTWaterDynamicParams::operator=(const S2FFTWaterDynamicParams& other)
{
    if (this == &other)
        return *this;
    auto mine = Refs(*this);
    const auto theirs = Refs(other);
    for (size_t i = 0; i < mine.size(); ++i)
        *mine[i] = *theirs[i];
    // Copied apart from the loop, as Refs does not list it. Dropping this line would leave the
    // target with its old Scale.
    Scale = other.Scale;
    AssignWeatherTable(SpecTable, other.SpecTable);
    AssignWeatherTable(FalloffTable, other.FalloffTable);
    return *this;
}

bool S2FFTWaterDynamicParams::Equals(const S2FFTWaterDynamicParams& other) const
{
    // Scale takes part in the comparison although the blends ignore it, so two records that differ
    // only in Scale are not equal.
    return RecordFloatsEqual(*this, other) && SameWeatherFloat(Scale, other.Scale) &&
           SpecTable.Equals(other.SpecTable) && FalloffTable.Equals(other.FalloffTable);
}

void S2FFTWaterDynamicParams::Lerp(const S2FFTWaterDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
    SpecTable.Lerp(other.SpecTable, t);
    FalloffTable.Lerp(other.FalloffTable, t);
}

// Scale survives both this and AddWeighted, so a weighted sum ends with the Scale its target had
// before the sum began.
void S2FFTWaterDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
    SpecTable.Clear();
    FalloffTable.Clear();
}

void S2FFTWaterDynamicParams::AddWeighted(const S2FFTWaterDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
    SpecTable.AddScaled(other.SpecTable, w);
    FalloffTable.AddScaled(other.FalloffTable, w);
}

// The layout depends on the version. Below 20 a colour table that is no longer used stands where
// SpecTable now is; from 13 on FalloffTable follows it; below 13 nine extra floats stand after
// Scale. A version 15 file thus has the dropped table, FalloffTable and no extra floats.
bool S2FFTWaterDynamicParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    bool ok = true;
    if (v < kVersionSpecTable)
    {
        // The old table has to be read in full even though its content is thrown away, because
        // that moves the archive on to the next field. SpecTable keeps its current samples. When
        // storing to such a version, an empty table takes the place.
        S2ColorTable dropped(0);
        if (archive.IsStoring())
            dropped.count = 0;
        ok = dropped.Serialize(archive);
    }
    else
        ok = SpecTable.Serialize(archive);
    if (v >= kVersionFalloffTable)
        ok = ok && FalloffTable.Serialize(archive);
    // Returns before any float is touched when a table failed.
    if (!ok)
        return false;
    for (float* value : {&MinFrequency, &MaxFrequency, &WaveAmplitude, &Choppiness, &TimeScale, &BumpInt,
                         &ChoppyWavesInt, &Scale})
        SerializeWeatherFloat(archive, *value);
    // The nine old floats lie between Scale and FogDepth, so they must be passed over exactly
    // here. A version 12 file has 8 + 9 + 8 = 25 floats, of which 16 are kept; a version 300 file
    // has 8 + 8 + 2 = 18, the seventeen of Refs and Scale.
    if (v < kVersionFalloffTable)
        for (int i = 0; i < 9; ++i)
            SkipWeatherFloat(archive);
    for (float* value : {&FogDepth, &Distort, &Tile, &LightHeight, &SpecPowFFT, &BlurReflectionInt, &FoamWidth,
                         &FoamInt})
        SerializeWeatherFloat(archive, *value);
    if (v >= kVersionFoamExtras)
    {
        SerializeWeatherFloat(archive, WaveTopFoam);
        SerializeWeatherFloat(archive, AlphaWidth);
    }
    return !archive.HasOverrun();
}

// ---- clouds ----

bool S2CloudsSettings::Equals(const S2CloudsSettings& other) const
{
    return Enabled == other.Enabled && SameWeatherString(TextureName, other.TextureName) &&
           SameWeatherString(ShadowTextureName, other.ShadowTextureName) && Count == other.Count &&
           SameWeatherFloat(HalfExtentX, other.HalfExtentX) && SameWeatherFloat(HalfExtentY, other.HalfExtentY) &&
           SameWeatherFloat(LegacySize, other.LegacySize) && SameWeatherFloat(LegacySizeRatio, other.LegacySizeRatio) &&
           SameWeatherFloat(ClusterHeightSpread, other.ClusterHeightSpread) && ClusterCount == other.ClusterCount &&
           SameWeatherFloat(DriftScaleX, other.DriftScaleX) && SameWeatherFloat(DriftScaleY, other.DriftScaleY) &&
           Soft == other.Soft && CastShadow == other.CastShadow;
}

void S2CloudsSettings::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    SerializeWeatherBool(archive, Enabled);
    archive.SerializeString(TextureName);
    archive.SerializeString(ShadowTextureName);
    SerializeWeatherInt(archive, Count);
    SerializeWeatherFloat(archive, HalfExtentX);
    SerializeWeatherFloat(archive, HalfExtentY);
    // Exactly one version left the legacy pair out.
    if (v != S2CloudsDynamicParams::kVersionSize)
    {
        // The test must stay an inequality: versions 217 and 219 both carry these two floats and
        // 218 does not. Turning it into a less-than would shift the fields that follow in files
        // from 219 on.
        SerializeWeatherFloat(archive, LegacySize);
        SerializeWeatherFloat(archive, LegacySizeRatio);
    }
    SerializeWeatherFloat(archive, ClusterHeightSpread);
    SerializeWeatherInt(archive, ClusterCount);
    SerializeWeatherFloat(archive, DriftScaleX);
    SerializeWeatherFloat(archive, DriftScaleY);
    SerializeWeatherBool(archive, Soft);
    if (v >= kVersionCastShadow)
        SerializeWeatherBool(archive, CastShadow);
}

bool S2CloudsDynamicParams::Equals(const S2CloudsDynamicParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2CloudsDynamicParams::Lerp(const S2CloudsDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2CloudsDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2CloudsDynamicParams::AddWeighted(const S2CloudsDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

// The gates follow in rising order, 12, 24, 218 and 250, so each newer group was added behind the
// older ones. A version 100 file sets BlendDown and Softness but leaves Size, SizeRatio and
// FogColorize as they were.
void S2CloudsDynamicParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    SerializeWeatherFloat(archive, Speed);
    SerializeWeatherFloat(archive, Opacity);
    SerializeWeatherVector3(archive, ColorLight);
    SerializeWeatherVector3(archive, ColorDark);
    SerializeWeatherFloat(archive, ShadowIntensity);
    SerializeWeatherFloat(archive, CloudHeight);
    if (v >= kVersionBlendDown)
        SerializeWeatherFloat(archive, BlendDown);
    if (v >= kVersionSoftness)
        SerializeWeatherFloat(archive, Softness);
    if (v >= kVersionSize)
    {
        SerializeWeatherFloat(archive, Size);
        SerializeWeatherFloat(archive, SizeRatio);
    }
    if (v >= kVersionFogColorize)
        SerializeWeatherFloat(archive, FogColorize);
}

// ---- billboard fog and mists ----

bool S2BBFogSettings::Equals(const S2BBFogSettings& other) const
{
    return Enabled == other.Enabled && SameWeatherString(TextureName, other.TextureName) && Count == other.Count &&
           SameWeatherFloat(SizeSpread, other.SizeSpread) && Additive == other.Additive;
}

void S2BBFogSettings::Serialize(C2Archive& archive)
{
    SerializeWeatherBool(archive, Enabled);
    archive.SerializeString(TextureName);
    SerializeWeatherInt(archive, Count);
    SerializeWeatherFloat(archive, SizeSpread);
    // Files below version 269 end after SizeSpread and leave Additive unchanged.
    if (archive.GetVersion() >= kVersionAdditive)
        SerializeWeatherBool(archive, Additive);
}

bool S2BBFogDynamicParams::Equals(const S2BBFogDynamicParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2BBFogDynamicParams::Lerp(const S2BBFogDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2BBFogDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2BBFogDynamicParams::AddWeighted(const S2BBFogDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

void S2BBFogDynamicParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    SerializeWeatherFloat(archive, Opacity);
    SerializeWeatherFloat(archive, Distance);
    SerializeWeatherFloat(archive, Size);
    SerializeWeatherVector3(archive, Color);
    // Distance and Size must both have been read by now, as the conversion needs them: a version
    // 23 file with Distance 1000 and Size 150 ends up with Size 0.15. A Distance of 0 leaves Size
    // as read, which avoids the division by zero. Storing does no conversion.
    if (v >= kVersionSoftness)
        SerializeWeatherFloat(archive, Softness);
    else if (!archive.IsStoring() && Distance != 0.0f)
        Size /= Distance; // older files kept the size in world units
    // Independent of the gate above: versions 24 to 27 have Softness but none of these five.
    // RiseSpeed precedes ForceFactor in the file, while Refs has them the other way round.
    if (v >= kVersionMotion)
        for (float* value : {&DriftSpeed, &RiseSpeed, &ForceFactor, &SpinSpeed, &SideSpin})
            SerializeWeatherFloat(archive, *value);
}

bool S2BBMistDynamicParams::Equals(const S2BBMistDynamicParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2BBMistDynamicParams::Lerp(const S2BBMistDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2BBMistDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2BBMistDynamicParams::AddWeighted(const S2BBMistDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

void S2BBMistDynamicParams::Serialize(C2Archive& archive)
{
    SerializeWeatherFloat(archive, Opacity);
    SerializeWeatherFloat(archive, Speed);
    SerializeWeatherFloat(archive, Size);
}

// Compares the stored values and sampled tables. The curves, the path, Params and the drawing
// state are left out, so a change to a curve shows up only once its table differs. Name counts
// although it is stored only with editor data.
bool C2BBMist::Equals(const C2BBMist& other) const
{
    return SameWeatherString(TextureName, other.TextureName) && Count == other.Count &&
           SameWeatherString(Name, other.Name) && SameWeatherFloat(OpacityJitter, other.OpacityJitter) &&
           SameWeatherFloat(SpeedJitter, other.SpeedJitter) && SameWeatherFloat(SizeJitter, other.SizeJitter) &&
           SameWeatherFloat(ShaderValue, other.ShaderValue) &&
           SameWeatherFloat(ShaderValueJitter, other.ShaderValueJitter) && Positions.Equals(other.Positions) &&
           OpacityTable.Equals(other.OpacityTable) && SizeTable.Equals(other.SizeTable) &&
           RiseTable.Equals(other.RiseTable) && SpreadTable.Equals(other.SpreadTable);
}

bool C2BBMist::Serialize(C2Archive& archive)
{
    // The tables are stored as positions, opacity, rise, spread and size, which is not the order
    // of the members. The && chain ends at the first one that fails.
    bool ok = Positions.Serialize(archive) && OpacityTable.Serialize(archive) && RiseTable.Serialize(archive) &&
              SpreadTable.Serialize(archive) && SizeTable.Serialize(archive);
    // Here the editor curves follow the tables, whereas the wave spectrum puts them in front. As
    // there, loading needs the same g_bEditorData setting as storing.
    if (ok && g_bEditorData)
        ok = Path.Serialize(archive) && OpacityCurve.Serialize(archive) && RiseCurve.Serialize(archive) &&
             SpreadCurve.Serialize(archive) && SizeCurve.Serialize(archive);
    if (!ok)
        return false;
    archive.SerializeString(TextureName);
    SerializeWeatherInt(archive, Count);
    for (float* value : {&OpacityJitter, &SpeedJitter, &SizeJitter, &ShaderValue, &ShaderValueJitter})
        SerializeWeatherFloat(archive, *value);
    // Name closes the record and is present only with editor data; without it the member keeps its
    // value.
    if (g_bEditorData)
        archive.SerializeString(Name);
    return !archive.HasOverrun();
}

// ---- rain ----

bool S2RainSettings::Equals(const S2RainSettings& other) const
{
    return Enabled == other.Enabled && SameWeatherString(TextureName, other.TextureName) && Count == other.Count &&
           SameWeatherFloat(Slant, other.Slant);
}

void S2RainSettings::Serialize(C2Archive& archive)
{
    SerializeWeatherBool(archive, Enabled);
    archive.SerializeString(TextureName);
    SerializeWeatherInt(archive, Count);
    // The halving must follow the read of Count and runs on loading only: a version 405 file with
    // 100000 drops gives 50000, and an odd 5 gives 2. Halving on storing as well would change the
    // live record each time it is saved.
    if (!archive.IsStoring() && archive.GetVersion() < kVersionFullCount)
        Count /= 2;
    SerializeWeatherFloat(archive, Slant);
}

bool S2RainDynamicParams::Equals(const S2RainDynamicParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2RainDynamicParams::Lerp(const S2RainDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2RainDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2RainDynamicParams::AddWeighted(const S2RainDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

// Files below version 260 end at SizeRatio, and those from 260 to 279 at CameraMotionBlur. The
// remaining fields keep the values the record had, which in a fresh record are the defaults.
void S2RainDynamicParams::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    SerializeWeatherFloat(archive, Opacity);
    SerializeWeatherFloat(archive, Distance);
    SerializeWeatherFloat(archive, Size);
    SerializeWeatherVector3(archive, ColorLight);
    SerializeWeatherVector3(archive, ColorDark);
    SerializeWeatherFloat(archive, FallSpeed);
    SerializeWeatherFloat(archive, SizeRatio);
    if (v >= kVersionMotionBlur)
        SerializeWeatherFloat(archive, CameraMotionBlur);
    if (v >= kVersionScattering)
    {
        SerializeWeatherFloat(archive, Scattering);
        SerializeWeatherFloat(archive, TexBlue);
    }
}

// ---- layered fog ----

bool S2LayeredFogSettings::Equals(const S2LayeredFogSettings& other) const
{
    return Enabled == other.Enabled && SameWeatherString(TextureName, other.TextureName) && Count == other.Count &&
           SameWeatherFloat(SizeSpread, other.SizeSpread) && Additive == other.Additive;
}

// Same fields as the billboard fog settings, but Additive has no version gate here and is expected
// in an archive of any version.
void S2LayeredFogSettings::Serialize(C2Archive& archive)
{
    SerializeWeatherBool(archive, Enabled);
    archive.SerializeString(TextureName);
    SerializeWeatherInt(archive, Count);
    SerializeWeatherFloat(archive, SizeSpread);
    SerializeWeatherBool(archive, Additive);
}

bool S2LayeredFogDynamicParams::Equals(const S2LayeredFogDynamicParams& other) const
{
    return RecordFloatsEqual(*this, other);
}

void S2LayeredFogDynamicParams::Lerp(const S2LayeredFogDynamicParams& other, float t)
{
    LerpRecordFloats(*this, other, t);
}

void S2LayeredFogDynamicParams::Zero()
{
    ZeroRecordFloats(*this);
}

void S2LayeredFogDynamicParams::AddWeighted(const S2LayeredFogDynamicParams& other, float w)
{
    AddRecordFloats(*this, other, w);
}

void S2LayeredFogDynamicParams::Serialize(C2Archive& archive)
{
    SerializeWeatherFloat(archive, Opacity);
    SerializeWeatherFloat(archive, Distance);
    SerializeWeatherFloat(archive, Tile);
    SerializeWeatherVector3(archive, Color);
    // ScrollU stands between PhaseSpeed and DepthSpeed in the file, but Refs and the declarations
    // have DepthSpeed first. Looping over Refs instead would swap the two values in stored levels.
    for (float* value : {&PostprocessMul, &PhaseSpeed, &ScrollU, &DepthSpeed, &ScrollV, &FFTTile})
        SerializeWeatherFloat(archive, *value);
}
