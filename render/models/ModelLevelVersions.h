#pragma once
// Archive versions of the level form of a model and of its instance container,
// each the first version with the field or layout it names.
#include <cstdint>

namespace ModelLevelVersion
{
constexpr uint32_t kEnginePhysics = 4;            // the engine form's physics block
constexpr uint32_t kFileValue = 56;
constexpr uint32_t kFileFlag = 59;
constexpr uint32_t kInstanceIds = 205;            // one byte per id up to kWideInstanceIds
constexpr uint32_t kEffectInstances = 223;
constexpr uint32_t kEffects = 224;
constexpr uint32_t kWideInstanceIds = 229;
constexpr uint32_t kProxyMeshGroup = 251;
constexpr uint32_t kEffectSwitchGate = 329;       // from here effects of older archives lose their project data
constexpr uint32_t kAttachBonePerMesh = 467;      // before: the entry's bone is every mesh's
constexpr uint32_t kObsoleteArraysGone = 476;
constexpr uint32_t kProductPhysics = 496;         // the product form's physics block
constexpr uint32_t kGlobalDrawFlag = 515;
constexpr uint32_t kEffectProjectData = 617;
constexpr uint32_t kNoBlobShadow = 679;
constexpr uint32_t kObjectName = 680;
} // namespace ModelLevelVersion
