#pragma once
// CPU references of the post-process recipes, in float, sampling as the
// device's samplers do (texel centres, bilinear between them, clamped).
#include "platform/D3DXMath.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <functional>

namespace recipe_reference
{
using shader_rig::SPicture;

// Every input a recipe reads: the pictures and the parameters of the chain.
struct SRecipeInputs
{
    SPicture scene;  // "g_tScene"
    SPicture depth;  // "g_tG_Depth", view depth / far in red
    SPicture source; // "g_tPostProcessSrc"
    SPicture noise;  // "g_tNoise"
    SPicture shake;  // "g_tCameraShakeTex", one row
    float opacity = 1.0f;
    float p[3] = {0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 v[3];
    D3DXVECTOR2 resRecip;
    D3DXVECTOR3 sun;
    D3DXVECTOR2 shakeRange;
    D3DXMATRIX proj, invView, vp, vpLast;
    float farPlane = 1000.0f;
};

// The colour a recipe writes at texture coordinate (u, v) of its target.
using RecipeFormula = std::function<D3DXVECTOR3(const SRecipeInputs&, float u, float v)>;

// The recipe's formula by technique name; an empty function for an unknown name.
RecipeFormula FindRecipe(const char* technique);

// The whole target: the formula at every pixel centre, alpha 1 (the copy keeps the scene's alpha).
SPicture RenderRecipe(const RecipeFormula& formula, const SRecipeInputs& in, int32_t width, int32_t height);

// A picture as it reads back from a half-float texture.
SPicture ToHalf(const SPicture& picture);
} // namespace recipe_reference
