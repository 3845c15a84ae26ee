// Ice over the material after the scene: it climbs the body from the bottom
// of its box to the top as the timer runs from 0 to 1; above it nothing is drawn.
ZK_PARAM(float3, g_vVertexBB000)
ZK_PARAM(float3, g_vVertexBB111)
ZK_PARAM(float, g_fFrozenModelHeight)
ZK_PARAM(float, g_fFrozenTimer)
ZK_SAMPLER2D(s_MatSlot10)
ZK_SAMPLER2D(s_MatSlot11)
ZK_INCLUDE(MeshPixel)

void main()
{
    float span = g_vVertexBB111.z - g_vVertexBB000.z;
    float height = span > 0.0 ? (vMeshPos.z - g_vVertexBB000.z) / span : 0.0;
    // A ragged front: the second picture lifts or lowers it a little.
    vec2 side = vec2(vMeshPos.x + vMeshPos.y, vMeshPos.z) / max(g_fFrozenModelHeight, 1.0);
    float front = g_fFrozenTimer * 1.1 - height + (texture(s_MatSlot11, side).r - 0.5) * 0.1;
    if (front < 0.0)
        discard;
    vec3 n = normalize(vNormal);
    SMeshLight light = MeshLight(n);
    vec3 ice = MeshLinear(texture(s_MatSlot10, side * 2.0).rgb);
    float rim = pow(1.0 - abs(dot(n, light.toEye)), 2.0);
    vec3 colour = ice * light.diffuse + vec3(0.6, 0.8, 1.0) * rim + MeshSpecular(light, n, 2.0, 60.0);
    MeshWriteScene(vec4(colour, 1.0));
}
