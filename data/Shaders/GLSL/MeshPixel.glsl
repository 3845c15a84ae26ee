// The pixel side shared by the mesh techniques: the mesh vertex's outputs,
// the surface normal, the light (spherical harmonics, the sun with the shadow
// map on the shadow-receiving set, the lightmaps) and the scene outputs.
ZK_PARAM(float4, g_vDiffuseColor)
ZK_PARAM(float4[7], g_vSHCoeffs)
ZK_PARAM(float, g_fHaloShadowValue)
ZK_PARAM(float3, g_vLightDir)
ZK_PARAM(float4, g_vDirLightDiffuseColor)
ZK_PARAM(float4, g_vDirLightSpecularColor)
ZK_PARAM(float4, g_vAmbientLightColorUp)
ZK_PARAM(float4, g_vAmbientLightColorBottom)
ZK_PARAM(float4, g_vLightMapMul)
ZK_PARAM(float4, g_vLightMapAdd)
ZK_PARAM(float4, g_vLightMapBoost)
ZK_PARAM(float3, g_vCamEye)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float, g_fTransparency)
ZK_SAMPLER2D(s_LightMapRGB)
ZK_SAMPLER2D(s_LightMapASX)
#ifdef RECEIVESHADOW
ZK_INCLUDE(MeshShadowReceive)
#endif

layout(location = 0) in vec4 vWorldPos;
layout(location = 1) in vec3 vNormal;
layout(location = 2) in vec4 vUV;
layout(location = 3) in vec4 vTangent;
layout(location = 4) in vec3 vBinormal;
layout(location = 5) in vec4 vLightMapUV; // z: lightmapped; w: an instanced type
layout(location = 6) in vec3 vMeshPos;
// The view depth over the far plane, for the passes after the scene (a second target when one is bound).
layout(location = 1) out vec4 zkOutDepth;

// Texture colours are stored with gamma; light is added linearly.
vec3 MeshLinear(vec3 stored)
{
#ifdef APPLYGAMMA
    return pow(max(stored, vec3(0.0)), vec3(2.2));
#else
    return stored;
#endif
}

// The surface normal with a tangent-space offset t (z up) of the given strength.
// Vertices without a frame take it from the screen-space derivatives of position and UV.
vec3 MeshSurfaceNormal(vec3 t, float strength)
{
    vec3 n = normalize(vNormal);
    if (strength == 0.0)
        return n;
    vec3 tangent = vTangent.xyz;
    vec3 binormal = vBinormal;
    if (vTangent.w < 0.5)
    {
        vec3 dp1 = dFdx(vWorldPos.xyz), dp2 = dFdy(vWorldPos.xyz);
        vec2 duv1 = dFdx(vUV.xy), duv2 = dFdy(vUV.xy);
        vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
        tangent = dp2perp * duv1.x + dp1perp * duv2.x;
        binormal = dp2perp * duv1.y + dp1perp * duv2.y;
        float scale = inversesqrt(max(max(dot(tangent, tangent), dot(binormal, binormal)), 1e-20));
        tangent *= scale;
        binormal *= scale;
    }
    return normalize(n + (tangent * t.x + binormal * t.y) * strength);
}

// The irradiance of the spherical-harmonic block at the normal (the block's own normalisation).
vec3 MeshSHLight(vec3 n)
{
    vec4 n4 = vec4(n, 1.0);
    vec3 linear = vec3(dot(g_vSHCoeffs(0), n4), dot(g_vSHCoeffs(1), n4), dot(g_vSHCoeffs(2), n4));
    vec4 b = n.xyzz * n.yzzx;
    vec3 quadratic = vec3(dot(g_vSHCoeffs(3), b), dot(g_vSHCoeffs(4), b), dot(g_vSHCoeffs(5), b));
    vec3 last = g_vSHCoeffs(6).xyz * (n.x * n.x - n.y * n.y);
    return max(linear + quadratic + last, vec3(0.0));
}

struct SMeshLight
{
    vec3 diffuse;  // light on a white diffuse surface
    vec3 specular; // the sun's specular colour at full strength, before the surface's lobe
    vec3 toLight;
    vec3 toEye;
};

// Ambient (the entity's spherical harmonics times its halo shadow; the instanced
// types, which carry no entity, the frame's ambient), the lightmap, and the sun.
SMeshLight MeshLight(vec3 n)
{
    SMeshLight light;
    if (vLightMapUV.w > 0.5)
        light.diffuse = mix(g_vAmbientLightColorBottom.rgb, g_vAmbientLightColorUp.rgb, n.z * 0.5 + 0.5);
    else
        light.diffuse = MeshSHLight(n) * g_fHaloShadowValue;
    float sun = 1.0;
    if (vLightMapUV.z > 0.5)
    {
        // The defaults (white, multiplier (0, 0, 0, 1)) add nothing and leave the sun.
        vec4 baked = texture(s_LightMapRGB, vLightMapUV.xy) * g_vLightMapMul + g_vLightMapAdd;
        vec4 asx = texture(s_LightMapASX, vLightMapUV.xy);
        light.diffuse = light.diffuse * asx.r + baked.rgb * g_vLightMapBoost.rgb;
        sun = clamp(baked.a, 0.0, 1.0);
    }
#ifdef RECEIVESHADOW
    sun *= MeshShadowSunScale(vWorldPos.xyz);
#endif
    light.toLight = normalize(-g_vLightDir);
    light.toEye = normalize(g_vCamEye - vWorldPos.xyz);
    light.diffuse += g_vDirLightDiffuseColor.rgb * (max(dot(n, light.toLight), 0.0) * sun);
    light.specular = g_vDirLightSpecularColor.rgb * sun;
    return light;
}

// A Phong lobe of the sun.
vec3 MeshSpecular(SMeshLight light, vec3 n, float amount, float power)
{
    vec3 r = reflect(-light.toLight, n);
    return light.specular * (amount * pow(max(dot(r, light.toEye), 0.0), max(power, 1.0)));
}

// The opacity of a fading instance. The instanced draw sets "g_fTransparency";
// outside its fade branch an animated record hands its animation index there,
// and the entity draw leaves the last value: only a fraction is an opacity.
float MeshFade()
{
    return g_fTransparency > 0.0 && g_fTransparency < 1.0 ? g_fTransparency : 1.0;
}

// The scene colour and the depth target.
void MeshWriteScene(vec4 colour)
{
    zkOutDepth = vec4(vWorldPos.w / max(g_fCamFar, 1e-6), 0.0, 0.0, 1.0);
    zkWriteColor(colour);
}
