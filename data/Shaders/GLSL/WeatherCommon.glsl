// What the weather's camera-facing quads share: the frame's camera and the
// soft edge where a quad meets the scene's depth (view depth / far).
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float4x4, g_matProj)
ZK_PARAM(float, g_fCamFar)

// A quad corner (x, y in -1..1) turned by `angle` about the view axis.
vec2 wxTurn(vec2 corner, float angle)
{
    float c = cos(angle);
    float s = sin(angle);
    return vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
}

// Texture coordinates of a corner: v runs downwards, the top edge is v 0.
vec2 wxCornerUV(vec2 corner)
{
    return vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
}
