#pragma once
// Small operations on 4x4 transforms shared by the game and the renderer: signed
// angles between directions, blending one transform part of the way toward
// another, and the 4x3 entries of matrix palettes in full and half precision.
// Matrices are row-vector transforms (translation in the fourth row).
#include "platform/D3DXMath.h"

#include <cstdint>

// Signed angle from direction a to direction b, atan2(b) - atan2(a); not wrapped, in (-2 pi, 2 pi).
float AngleBetween(float ax, float ay, float bx, float by);
float AngleBetween(const D3DXVECTOR2* a, const D3DXVECTOR2* b);
// The same in the Y-Z plane: atan2(b.z, b.y) - atan2(a.z, a.y).
float AngleBetweenYZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b);
// The same in the X-Z plane: atan2(b.z, b.x) - atan2(a.z, a.x).
float AngleBetweenXZ(const D3DXVECTOR3* a, const D3DXVECTOR3* b);

// Part of the way from a to b (f = 0 gives a, f = 1 gives b): the relative transform
// R = b x a^-1 is split into scale, axis rotation and translation, each scaled by f,
// and applied in front of a. With wholeTranslation the relative translation is applied
// in full. The guarded form (guarded = true) falls back to a when the blended transform
// carries the point (1, 1, 1) more than sqrt(0.1) away from the straight path between
// where a and b put it.
void BlendTransforms(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b, float f, bool wholeTranslation,
                     bool guarded = true);

// Palette entry i: the first three columns of each row, 12 values at float index 12 i.
void GetMatrixFromArray(const float* palette, uint32_t index, D3DXMATRIX* out);
void SetMatrixInArray(float* palette, uint32_t index, const D3DXMATRIX* m);
// The same with 12 IEEE half-precision values per entry (24 bytes).
void GetMatrixFromHalfArray(const uint16_t* palette, uint32_t index, D3DXMATRIX* out);
void SetMatrixInHalfArray(uint16_t* palette, uint32_t index, const D3DXMATRIX* m);

// Height z of the triangle list below (x, y), found with a ray from z = 10000 downward;
// 0 when no triangle lies below. The triangle hit last (one process-wide index) is tried
// first; when it is hit again *hitCached is set (it is never cleared). With fullSearch every triangle is
// tried in order, otherwise only the candidates. A remembered or candidate triangle index
// that lies outside this list is skipped: the remembered one may come from another mesh.
float GetMeshHeightAt(float x, float y, bool fullSearch, const uint32_t* indices, const D3DXVECTOR3* vertices,
                      uint32_t triangleCount, const uint32_t* candidates, uint32_t candidateCount, bool* hitCached);
float GetMeshHeightAt(float x, float y, bool fullSearch, const uint16_t* indices, const D3DXVECTOR3* vertices,
                      uint32_t triangleCount, const uint32_t* candidates, uint32_t candidateCount, bool* hitCached);

// Whether a circle touches a corner or an edge of the triangle; a circle wholly inside
// without touching an edge gives false.
bool CircleTouchesTriangle(const D3DXVECTOR2* p0, const D3DXVECTOR2* p1, const D3DXVECTOR2* p2,
                           const D3DXVECTOR2* centre, float radius);
