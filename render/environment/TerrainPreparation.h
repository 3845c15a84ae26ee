#pragma once
// Prepares the global terrain's models for a view, when a preparation was
// requested and a terrain is loaded; otherwise does nothing. The frustum is
// built from the matrix given here and the options come with the request:
// the preparation reads none of the graphics thread's frame-wide values.
struct D3DXMATRIX;
struct S2CameraParams;

void PrepareGlobalTerrain(const D3DXMATRIX& viewProjection, const S2CameraParams& camera);
