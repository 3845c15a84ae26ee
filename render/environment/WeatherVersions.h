#pragma once
// The archive versions at which the level file's weather forms changed. Each
// constant is the first version that has the newer form; the few ranges that
// a later version closed again name both ends.
#include <cstdint>

struct S2WeatherVersions
{
    // The section.
    static constexpr uint32_t kVersionLightning = 2;            // lightning records from here on
    static constexpr uint32_t kVersionFFTWater = 6;             // FFT water records from here on
    static constexpr uint32_t kVersionWaves = 15;               // wave settings and wave spectra
    static constexpr uint32_t kVersionForceGridParams = 18;     // force-grid parameters in each setting
    static constexpr uint32_t kVersionCascadeSets = 24;         // shadow cascade sets
    static constexpr uint32_t kVersionBlendNotStored = 27;      // older files store the blend state
    static constexpr uint32_t kVersionLightTextures = 123;      // light texture value and map
    static constexpr uint32_t kVersionCloudSizeInSetting = 218; // older files keep it in the cloud settings
    static constexpr uint32_t kVersionSpots = 566;              // base weather and spots
    static constexpr uint32_t kVersionLayeredFog = 720;         // layered fog records

    // The setting's two dropped floats exist in this range only.
    static constexpr uint32_t kVersionDroppedPairFirst = 232;
    static constexpr uint32_t kVersionDroppedPairLast = 502;

    // The fog record.
    static constexpr uint32_t kVersionFogCurve = 8;              // fourth curve (editor data) from here on
    static constexpr uint32_t kVersionFogTangentsKept = 30;      // older files get both tangents 1
    static constexpr uint32_t kVersionFogDroppedFloat = 136;     // one dropped float in exactly this version
    static constexpr uint32_t kVersionFogLegacyExtras = 137;     // dropped curve and float table from here on
    static constexpr uint32_t kVersionFogColors = 140;           // near and far colours stored
    static constexpr uint32_t kVersionFogColorsInOrder = 145;    // older files store them exchanged
    static constexpr uint32_t kVersionFogVector4Gradient = 284;  // float4 gradient; dropped float table ends
    static constexpr uint32_t kVersionFogOwnGradient = 551;      // own colour table and byte table
    static constexpr uint32_t kVersionFogNoDroppedCurve = 699;   // dropped curve and alpha bytes end

    // The ambient-occlusion record.
    static constexpr uint32_t kVersionSSAOThreeValues = 26;
    static constexpr uint32_t kVersionSSAOScaledLast = 286; // 26 .. 286 are rescaled on loading

    // The force-grid parameters.
    static constexpr uint32_t kVersionForceGridOldFormLast = 20; // up to here a dropped older form
    static constexpr uint32_t kVersionForceGridOldVector = 19;   // the older form's vector
    static constexpr uint32_t kVersionForceGridLastFloat = 23;

    // The weather curve tables.
    static constexpr uint32_t kVersionCurveTablesThreeCurves = 316;
};
