// Advection and damping: the field follows the camera (the texel that lay
// here in the last step's placement) and its own velocity, then decays.
ZK_SAMPLER2D(s_Scene)
ZK_PARAM(float2, g_vWF_ResHalfRecip)
ZK_PARAM(float2, g_vWF_CenterPrev)
ZK_PARAM(float2, g_vWF_Center)
ZK_PARAM(float2, g_vWF_Size)
ZK_PARAM(float2, g_vWF_BurnDiv)
ZK_PARAM(float2, g_vWF_MovDiv)
ZK_PARAM(float, g_fWF_ElapsedTimeSec)
layout(location = 0) in vec2 vTexCoord;

void main()
{
    vec2 size = max(g_vWF_Size, vec2(0.0001));
    vec2 uv = vTexCoord + (g_vWF_Center - g_vWF_CenterPrev) / size;
    vec4 here = texture(s_Scene, uv);
    uv -= here.xy * g_fWF_ElapsedTimeSec / size;
    vec4 field = texture(s_Scene, uv);
    // A little spreading to the neighbours.
    vec2 h = g_vWF_ResHalfRecip;
    vec4 around = texture(s_Scene, uv + vec2(h.x, 0.0)) + texture(s_Scene, uv - vec2(h.x, 0.0)) +
                  texture(s_Scene, uv + vec2(0.0, h.y)) + texture(s_Scene, uv - vec2(0.0, h.y));
    field = mix(field, around * 0.25, 0.2);
    field.xy *= g_vWF_MovDiv.x;
    field.z *= g_vWF_MovDiv.y;
    field.w *= g_vWF_BurnDiv.x;
    zkWriteColor(field);
}
