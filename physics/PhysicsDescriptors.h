#pragma once
// The SDK descriptions the handler makes from the stored physics elements when
// it places their object: materials, shapes, bodies, joints and cloths.
#include "platform/PhysXSdk.h"

#include <memory>

class C2PhysicsActor;
class C2PhysicsCloth;
class C2PhysicsJoint;
class C2PhysicsMaterial;
class C2PhysicsShape;

NxMaterialDesc BuildMaterialDesc(const C2PhysicsMaterial& material);
// By shape kind (0 sphere, 1 capsule, 2 box, 3 convex); null for other kinds.
// A trigger's shapes get the three trigger bits.
std::unique_ptr<NxShapeDesc> BuildShapeDesc(C2PhysicsShape& shape, uint16_t materialIndex, bool asTrigger);
NxBodyDesc BuildBodyDesc(const C2PhysicsActor& actor);
// By joint kind (0 fixed, 1 spherical, 2 revolute) between the two scene
// actors (null for a missing side); null for other kinds.
std::unique_ptr<NxJointDesc> BuildJointDesc(const C2PhysicsJoint& joint, NxActor* first, NxActor* second);
NxClothDesc BuildClothDesc(const C2PhysicsCloth& cloth);
