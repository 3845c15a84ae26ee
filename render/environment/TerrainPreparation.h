#pragma once
// Prepares the global terrain's models for a view, when a preparation was
// requested and a terrain is loaded; otherwise does nothing.
struct D3DXMATRIX;
struct S2CameraParams;

void PrepareGlobalTerrain(const D3DXMATRIX& viewProjection, const S2CameraParams& camera);
