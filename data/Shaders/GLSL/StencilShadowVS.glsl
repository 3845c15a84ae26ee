// A vertex of a stencil shadow volume: placed as a mesh vertex is (bone palette
// on the skinned types, local matrix, then the world matrix or the instance
// record), then moved 10,000 units along "g_vStencilShadowLightDir" when its
// world normal is turned from the light, so the volume reaches past whatever it
// can shade. Volumes are wound counter-clockwise seen from outside: the faces
// towards the camera are the ones the volume states count up.
ZK_PARAM(float4x4, g_matVP)
ZK_PARAM(float4x4, g_matLocal)
ZK_PARAM(float4x4, g_matWorld)
ZK_PARAM(float4x4[50], g_mBones)
ZK_PARAM(float3, g_vStencilShadowLightDir)

// The volume draws set no influence count: every bone the type carries counts.
#if defined(ZK_VT_W1)
#define VOLUME_INFLUENCES 2
#elif defined(ZK_VT_W2)
#define VOLUME_INFLUENCES 3
#elif defined(ZK_VT_W3)
#define VOLUME_INFLUENCES 4
#endif
// The instanced draw uploads no palette: instanced skinned volumes stay as stored.
#if defined(VOLUME_INFLUENCES) && defined(ZK_VT_INST)
#undef VOLUME_INFLUENCES
#endif

void main()
{
#ifdef ZK_VT_P2
    vec4 position = vec4(inPosition.xy, 0.0, 1.0);
#else
    vec4 position = vec4(inPosition, 1.0);
#endif
    mat4 skin = mat4(1.0);
#ifdef VOLUME_INFLUENCES
    // p' = sum of w_i p B_i, the last weight 1 minus the others.
    ivec4 index = clamp(ivec4(inBlendIndices + 0.5), ivec4(0), ivec4(49));
    skin = mat4(0.0);
    float rest = 1.0;
    for (int i = 0; i < VOLUME_INFLUENCES - 1; ++i)
    {
        skin += inBlendWeight[i] * g_mBones(index[i]);
        rest -= inBlendWeight[i];
    }
    skin += rest * g_mBones(index[VOLUME_INFLUENCES - 1]);
#endif
    mat4 world = g_matWorld;
#ifdef ZK_INSTANCE_ROWS
    // The record's fourth column carries instance data: reset it before placing.
    mat4 record = mat4(ZK_INSTANCE_ROWS);
    record[0].w = 0.0;
    record[1].w = 0.0;
    record[2].w = 0.0;
    record[3].w = 1.0;
    world = record;
#endif
    vec3 normal = vec3(0.0, 0.0, 1.0);
#if defined(ZK_PACKED_inNormal)
    // Stored in four bytes: each component c as (c + 1) x 127.4.
    normal = inNormal.xyz * (255.0 / 127.4) - 1.0;
#elif defined(ZK_INPUT_inNormal)
    normal = inNormal;
#endif
    vec3 worldNormal = mat3(world) * mat3(g_matLocal) * mat3(skin) * normal;
    vec4 worldPos = world * (g_matLocal * (skin * position));
    if (dot(worldNormal, -g_vStencilShadowLightDir) < 0.0)
        worldPos.xyz += g_vStencilShadowLightDir * 10000.0;
    zkSetPosition(g_matVP * worldPos);
}
