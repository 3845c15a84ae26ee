#pragma once
// Archive versions at which the physics block changed. A record compares the
// version of the archive that holds it (model or level file) with these gates.
#include <cstdint>

// Offset matrices in legacy bone links.
inline constexpr uint32_t kVersionLegacyBoneOffsets = 56;
// Actor links in their 88-byte form; shapes carry their bounding record.
inline constexpr uint32_t kVersionActorLinks = 492;
// The actor's links-to-renderer byte.
inline constexpr uint32_t kVersionLinksToRenderer = 494;
// Inverse and initial poses of actors, shape inverse poses and actor ids,
// bounding-volume transforms.
inline constexpr uint32_t kVersionInversePoses = 499;
// Joints lose their unused 36 + 12 bytes.
inline constexpr uint32_t kVersionJointPadding = 526;
// Actor dominance group and body values.
inline constexpr uint32_t kVersionActorBody = 528;
// Shape mass.
inline constexpr uint32_t kVersionShapeMass = 529;
// The bounding sphere loses its leading vector; sphere, capsule and box shapes
// no longer rebuild their bounding volume after loading it.
inline constexpr uint32_t kVersionSphereNoLeadingVector = 530;
// The bounding box and hull lose their leading vector (and the box its 3x3 identity).
inline constexpr uint32_t kVersionBoxHullNoLeadingVector = 531;
