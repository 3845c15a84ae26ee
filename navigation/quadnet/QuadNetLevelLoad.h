#pragma once
// The part of a level load that concerns the navigation net, run on the
// graphics thread before the loaded net is handed to the game thread.
class C2QuadNet;

// Makes the graphics thread's copy of a freshly loaded net: clones it, drops
// the loaded net's lighting data, builds the coverage cells on the copy (and
// copies them into the loaded net when the column count changed) and drops
// the copy's quad records. Returns the copy (owned by the caller), or null
// when there is no net. The loaded net then goes to the game thread in the
// main-core command that carries it.
C2QuadNet* PrepareLoadedQuadNet(C2QuadNet* loaded);
