#pragma once
// The few stencil and scissor combinations the renderer uses. The stencil
// byte is split: the two upper bits (mask 192) hold object marks, the six
// lower bits (mask 63) the shadow-volume count; each preset touches only its
// half. The mark rectangles are one process-wide table of four screen
// rectangles, emptied every frame and filled by the render core with the
// screen rectangle of each marked object under its mark kind.
#include "foundation/C2Rect.h"

#include <cstdint>

inline constexpr int32_t kMarkKindCount = 4;

// The stencil reference of a mark kind: 0, 64, 128, 64; 0 outside 0-3.
uint32_t GetMarkStencilReference(int32_t kind);

// All four rectangles become (0, 0, 0, 0).
void ClearScissorTable();
// Kinds outside 0-3 are ignored on writes and read as the empty rectangle.
void SetScissorTableEntry(int32_t kind, const C2Rect& rect);
C2Rect GetScissorTableEntry(int32_t kind);

// Stencil off; scissor rectangle the whole back buffer, scissor test off.
void ResetStencilAndScissor();
// Stencil off; scissor rectangle the kind's table entry, scissor test on.
void SetScissorRectFromTable(int32_t kind);
// Writes the kind's reference into the upper bits wherever something is drawn.
void SetStencilMarkMode(int32_t kind);
// Passes where the upper bits equal the kind's reference (differ, when inverted), inside its rectangle.
void SetScissorFromTable(int32_t kind, bool inverted);
// Two-sided counting of shadow volumes in the lower bits in one pass.
void SetStencilShadowVolumeStates();
// Passes where the shadow count is above 0, writing nothing.
void SetOneSidedStencilStates();
