#pragma once
// The least shader set the program starts with until the shader build makes
// the renderer's own: "Globals.QZSD" with the two slot samplers, and for each
// loaded group a descriptor with the technique "Flat" for vertex type 0 (one
// colour, "g_vDiffuseColor"); the effect group also gets the loading screen's
// "LoadingScreenBG" and "LoadingScreenProgress". Each pass's ".bin" holds the
// GLSL 4.50 text the platform device compiles. tools/build_shaders writes it
// into data/, tests into their own folders.
#include "foundation/C2String.h"

// Writes the set below `root` (a game path ending in a backslash, such as
// base + "CgShaders\DX9\"), making the folders it needs. False when a file
// could not be written.
bool WriteStarterShaders(const C2String& root);
