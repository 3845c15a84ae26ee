// The vertex of the mesh techniques, shared by every set: skinning by the
// bone palette, the local and world placement (the instance record's on the
// instanced types), the frame of the normal maps and the lightmap's place.
// An entry declares its view-projection and calls MeshVertexMain with it.
ZK_PARAM(float4x4, g_matLocal)
ZK_PARAM(float4x4, g_matWorld)
ZK_PARAM(int, g_nInfluence)
ZK_PARAM(float4, g_vLightMapTransform)
ZK_PARAM(float, g_nLightMapTransformWidth)
ZK_PARAM(float, g_fLightMapTransformUVDivider)
ZK_PARAM(bool, g_bLightMapTransform2D)
ZK_PARAM(float4x4[50], g_mBones)
ZK_SAMPLER2D(s_LightMapTransform)

layout(location = 0) out vec4 vWorldPos;   // world position; w: clip w, the view depth
layout(location = 1) out vec3 vNormal;     // world normal
layout(location = 2) out vec4 vUV;         // first UV set; zw: the detail set
layout(location = 3) out vec4 vTangent;    // world tangent; w 1 when the vertices carry a frame
layout(location = 4) out vec3 vBinormal;   // world binormal
layout(location = 5) out vec4 vLightMapUV; // lightmap place; z 1 on a lightmapped type, w 1 on an instanced one
layout(location = 6) out vec3 vMeshPos;    // the skinned position in mesh space

#if defined(ZK_VT_W1)
#define MESH_INFLUENCES 2
#elif defined(ZK_VT_W2)
#define MESH_INFLUENCES 3
#elif defined(ZK_VT_W3)
#define MESH_INFLUENCES 4
#endif
// The instanced draw sets no palette: instanced skinned vertices stay as stored.
#if defined(MESH_INFLUENCES) && defined(ZK_VT_INST)
#undef MESH_INFLUENCES
#endif

// A direction stored in four bytes: each component c as (c + 1) x 127.4.
vec3 MeshUnpack(vec4 stored)
{
    return stored.xyz * (255.0 / 127.4) - 1.0;
}

#ifdef MESH_INFLUENCES
// p' = sum of w_i p B_i over the vertex's influences, the last weight 1 minus the others.
mat4 MeshSkinMatrix()
{
    int n = clamp(g_nInfluence, 1, MESH_INFLUENCES);
    ivec4 index = clamp(ivec4(inBlendIndices + 0.5), ivec4(0), ivec4(49));
    mat4 blended = mat4(0.0);
    float rest = 1.0;
    for (int i = 0; i < n - 1; ++i)
    {
        blended += inBlendWeight[i] * g_mBones(index[i]);
        rest -= inBlendWeight[i];
    }
    return blended + rest * g_mBones(index[n - 1]);
}
#endif

void MeshVertexMain(mat4 viewProjection, float normalBend)
{
    mat4 skin = mat4(1.0);
#ifdef MESH_INFLUENCES
    skin = MeshSkinMatrix();
#endif
    vec4 meshPos = skin * vec4(inPosition, 1.0);
    vMeshPos = meshPos.xyz;

    mat4 world = g_matWorld;
    vec4 lightMapTransform = g_vLightMapTransform;
#ifdef ZK_INSTANCE_ROWS
    // The record's fourth column carries instance data: reset it before placing.
    mat4 record = mat4(ZK_INSTANCE_ROWS);
    int instance = int(record[2].w);
    record[0].w = 0.0;
    record[1].w = 0.0;
    record[2].w = 0.0;
    record[3].w = 1.0;
    world = record;
    // The instances' lightmap places: one texel each, row by row.
    float width = max(g_nLightMapTransformWidth, 1.0);
    float x = mod(float(instance), width);
    float y = g_bLightMapTransform2D ? floor(float(instance) / width) : 0.0;
    lightMapTransform = textureLod(s_LightMapTransform, (vec2(x, y) + 0.5) * g_fLightMapTransformUVDivider, 0.0);
#endif
    mat3 placement = mat3(world) * mat3(g_matLocal) * mat3(skin);
    vec4 worldPos = world * (g_matLocal * meshPos);

    vec3 normal = vec3(0.0, 0.0, 1.0);
#if defined(ZK_PACKED_inNormal)
    normal = MeshUnpack(inNormal);
#elif defined(ZK_INPUT_inNormal)
    normal = inNormal;
#endif
    vNormal = normalize(placement * normal);
    vTangent = vec4(0.0);
    vBinormal = vec3(0.0);
#if defined(ZK_INPUT_inTangent) && defined(ZK_INPUT_inBinormal)
    vTangent = vec4(normalize(placement * MeshUnpack(inTangent)), 1.0);
    vBinormal = normalize(placement * MeshUnpack(inBinormal));
#endif
    worldPos.xyz += vNormal * normalBend;

    vUV = vec4(0.0);
#ifdef ZK_INPUT_inTexCoord0
    vUV = inTexCoord0.xyxy;
#endif
#if defined(ZK_VT_T2)
    vUV.zw = inTexCoord1.xy;
#endif
    vLightMapUV = vec4(0.0);
#if defined(ZK_VT_ATLAS) && defined(ZK_VT_T2)
    vLightMapUV.xyz = vec3(inTexCoord2.xy * lightMapTransform.xy + lightMapTransform.zw, 1.0);
#elif defined(ZK_VT_ATLAS)
    vLightMapUV.xyz = vec3(inTexCoord1.xy * lightMapTransform.xy + lightMapTransform.zw, 1.0);
#endif
#ifdef ZK_INSTANCE_ROWS
    // Instances carry no entity light of their own: the pixels take the frame's ambient.
    vLightMapUV.w = 1.0;
#endif
    vec4 clip = viewProjection * worldPos;
    vWorldPos = vec4(worldPos.xyz, clip.w);
    zkSetPosition(clip);
}
