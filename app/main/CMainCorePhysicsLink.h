#pragma once
// The main core's side of the physics handler's game link: the level's net,
// the soldiers and their animation, and the graphics core.
class C2PhysicsGameLink;

// The one link of the program; it reads the main core when there is one.
C2PhysicsGameLink* GetMainCorePhysicsLink();
