// The probe's timed work: a parallax-occlusion search over slot 0 with
// dependent reads, then a normal-mapped, lit and gamma-raised sample, as a
// heavy material would draw. The matrices and the light are never set (zero);
// only the cost counts.
ZK_PARAM(float4x4, g_matProbe0)
ZK_PARAM(float4x4, g_matProbe1)
ZK_PARAM(float4x4, g_matProbe2)
ZK_PARAM(float4x4, g_matProbe3)
ZK_PARAM(float3, g_vProbeLightDir)
ZK_SAMPLER2D(s_MatSlot0)
ZK_SAMPLER2D(s_MatSlot1)

layout(location = 0) in vec2 vTexCoord;

const int kSearchSteps = 15;
const float kDisplacement = 1.0;

void main()
{
    vec2 coord = vTexCoord;
    float height = texture(s_MatSlot0, coord).x;

    const vec3 view = normalize(vec3(-1.0, -1.0, -1.0));
    const vec2 delta = view.xy / -view.z * kDisplacement;
    coord -= delta;
    const vec2 stepOffset = delta / 7.5;
    vec4 previous = texture(s_MatSlot0, coord);
    for (int i = 0; i < kSearchSteps; ++i)
    {
        if (previous.w >= height)
            break;
        height -= 1.0 / float(kSearchSteps);
        coord += stepOffset;
        vec4 next = texture(s_MatSlot0, coord);
        next.xyz = vec3(dot(previous.xyz, vec3(coord, height)));
        previous = next;
    }

    vec4 diffuse = texture(s_MatSlot0, coord);
    vec3 normal = texture(s_MatSlot1, coord).xyz * 0.5 + 0.5;
    vec4 n = vec4(normal, 0.0);
    normal += (g_matProbe0 * n).xyz;
    normal -= (g_matProbe1 * n).xyz;
    normal += (g_matProbe2 * n).xyz;
    normal -= (g_matProbe3 * n).xyz;
    float light = clamp(dot(normal, -g_vProbeLightDir), 0.0, 1.0);
    zkWriteColor(vec4(pow(max(vec3(0.0), diffuse.xyz * light), vec3(2.2)), 1.0));
}
