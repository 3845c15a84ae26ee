// The lit material of the forward techniques. An entry declares the slot
// samplers it reads and names its terms before including this file:
//   MAT_DIFFUSE        slot 0 colour and alpha
//   MAT_NORMAL         slot 1 normal map, strength "g_fMaterialAmounts" [1] (4 = as drawn)
//   MAT_SPECULAR       slot 2 specular mask, amount [2] and power "g_fMaterialPowers" [2]
//   MAT_SPECULAR_VALUE the same lobe without a mask texture
//   MAT_CUBE           slot 7 cube reflection (Fresnel [7], strength powers [7]), ambient reflection powers [6]
//   MAT_DETAIL1        slots 4 and 5: detail colour/specular and normal, tiling [4], strength [5]
//   MAT_DETAIL2        slots 6 and 7: a second detail, tiling [6] (MAT_DETAIL2_TILING) or the first's
//   MAT_DETAIL3        slots 8 and 9, tiling [8], blended by the mask of slot 3
//   MAT_PARALLAX       a height offset by slot 1's alpha, depth amounts [10]
//   MAT_EMISSIVE       slot 6 glow times [6]
//   MAT_SHEEN          a rim of the diffuse light, amount [7] and sharpness powers [7]
//   MAT_HREFLECTION    the reflection image, Fresnel amounts/powers [7], strength powers [8]
//   MAT_ALPHA_AMOUNT   alpha times [11] (the kinds that blend below 1.99)
//   MAT_COLORED        slot 2's green and blue mask the character colours ("g_vCharacterColor1", "...2")
// The degraded set keeps the colour, normal and specular terms only.
#ifdef DEGRADED
#undef MAT_PARALLAX
#undef MAT_DETAIL1
#undef MAT_DETAIL2
#undef MAT_DETAIL3
#undef MAT_CUBE
#undef MAT_HREFLECTION
#endif
ZK_PARAM(float[12], g_fMaterialAmounts)
ZK_PARAM(float[12], g_fMaterialPowers)
ZK_INCLUDE(MeshPixel)
ZK_INCLUDE(SceneFog)

vec3 MeshDetailNormal(vec4 stored)
{
    return vec3(stored.xy * 2.0 - 1.0, 0.0);
}

void main()
{
    vec2 uv = vUV.xy;
    vec2 detailUV = vUV.zw;
#ifdef MAT_PARALLAX
    {
        // One step along the view in tangent space, by the height in slot 1's alpha.
        vec3 n = normalize(vNormal);
        vec3 toEye = normalize(g_vCamEye - vWorldPos.xyz);
        vec3 side = normalize(dFdx(vWorldPos.xyz));
        vec3 up = cross(n, side);
        float height = texture(s_MatSlot1, uv).a - 0.5;
        vec2 shift = vec2(dot(toEye, side), dot(toEye, up)) * (height * 0.04 * g_fMaterialAmounts(10));
        uv += shift;
        detailUV += shift;
    }
#endif
    vec3 albedo = g_vDiffuseColor.rgb;
    float alpha = g_vDiffuseColor.a;
#ifdef MAT_DIFFUSE
    vec4 base = texture(s_MatSlot0, uv);
    albedo *= MeshLinear(base.rgb);
    alpha *= base.a;
#endif
    vec3 offset = vec3(0.0);
    float strength = 0.0;
#ifdef MAT_NORMAL
    vec4 normalMap = texture(s_MatSlot1, uv);
    offset = vec3(normalMap.xy * 2.0 - 1.0, 0.0);
    strength = g_fMaterialAmounts(1) * 0.25;
#endif
    float specularMask = 1.0;
    vec3 specularTint = vec3(1.0);
#ifdef MAT_SPECULAR
    vec4 specularMap = texture(s_MatSlot2, uv);
    specularMask = specularMap.r;
#endif
#ifdef MAT_DETAIL1
    {
        vec2 duv = detailUV * max(g_fMaterialAmounts(4), 0.01);
        vec4 detail = texture(s_MatSlot4, duv);
        float weight = 1.0;
#ifdef MAT_DETAIL3
        vec4 mask = texture(s_MatSlot3, uv);
        weight = mask.r;
#endif
        // Detail colour 0.5 leaves the base as it is.
        albedo *= mix(vec3(1.0), detail.rgb * 2.0, weight);
        specularMask *= mix(1.0, detail.a * 2.0, weight);
        offset += MeshDetailNormal(texture(s_MatSlot5, duv)) * (weight * g_fMaterialAmounts(5) * 0.25);
        strength = max(strength, 1.0);
#ifdef MAT_DETAIL2
#ifdef MAT_DETAIL2_TILING
        vec2 duv2 = detailUV * max(g_fMaterialAmounts(6), 0.01);
#else
        vec2 duv2 = duv;
#endif
        float weight2 = 1.0 - weight;
#ifndef MAT_DETAIL3
        weight2 = 0.5;
#endif
        vec4 detail2 = texture(s_MatSlot6, duv2);
        albedo *= mix(vec3(1.0), detail2.rgb * 2.0, weight2);
        offset += MeshDetailNormal(texture(s_MatSlot7, duv2)) * weight2;
#endif
#ifdef MAT_DETAIL3
        vec2 duv3 = detailUV * max(g_fMaterialAmounts(8), 0.01);
        float weight3 = mask.g;
        albedo *= mix(vec3(1.0), texture(s_MatSlot8, duv3).rgb * 2.0, weight3);
        offset += MeshDetailNormal(texture(s_MatSlot9, duv3)) * weight3;
#endif
    }
#endif
    vec3 n = MeshSurfaceNormal(offset, strength);
    SMeshLight light = MeshLight(n);
    vec3 colour = albedo * light.diffuse;
#ifdef MAT_COLORED
    // The mask's green and blue tint by the character's two colours.
    colour *= mix(vec3(1.0), g_vCharacterColor1.rgb, specularMap.g) * mix(vec3(1.0), g_vCharacterColor2.rgb, specularMap.b);
#endif
#if defined(MAT_SPECULAR) || defined(MAT_SPECULAR_VALUE)
    colour += MeshSpecular(light, n, g_fMaterialAmounts(2) * specularMask, g_fMaterialPowers(2)) * specularTint;
#endif
#ifdef MAT_CUBE
    {
        vec3 r = reflect(-light.toEye, n);
        float fresnel = pow(1.0 - max(dot(n, light.toEye), 0.0), max(g_fMaterialAmounts(7), 0.01));
        vec3 cube = MeshLinear(texture(s_MatCube7, r).rgb);
        colour += cube * (specularMask * (fresnel * g_fMaterialPowers(7) + g_fMaterialPowers(6)) * 0.05);
    }
#endif
#ifdef MAT_HREFLECTION
    {
        vec2 screen = gl_FragCoord.xy / vec2(textureSize(s_Reflection, 0));
        vec3 mirrored = texture(s_Reflection, screen + n.xy * 0.02).rgb;
        float fresnel = pow(1.0 - max(dot(n, light.toEye), 0.0), max(g_fMaterialPowers(7), 0.01)) *
                        g_fMaterialAmounts(7);
        colour = mix(colour, mirrored, clamp(fresnel * g_fMaterialPowers(8) * 0.2, 0.0, 1.0));
    }
#endif
#ifdef MAT_SHEEN
    colour += albedo * light.diffuse *
              (pow(1.0 - max(dot(n, light.toEye), 0.0), max(g_fMaterialPowers(7), 0.01) * 0.25) *
               g_fMaterialAmounts(7) * 0.5);
#endif
#ifdef MAT_EMISSIVE
    colour += MeshLinear(texture(s_MatSlot6, uv).rgb) * g_fMaterialAmounts(6) * 0.25;
#endif
#ifdef MAT_ALPHA_AMOUNT
    alpha = clamp(alpha * g_fMaterialAmounts(11), 0.0, 1.0);
#endif
    // Last, the scene's fog over everything the surface gave.
    colour = SceneFog(colour, vWorldPos.xyz, vWorldPos.w);
    MeshWriteScene(vec4(colour, alpha * MeshFade()));
}
