// A point light on the lit scene. The pixel's world position comes back from
// the depth target (view depth / far along the view ray through the pixel),
// its normal from that position's screen derivatives. The pass blends
// scene x (1 + output); the sky (depth 1) takes nothing.
ZK_PARAM(float4x4, g_matInvView)
ZK_PARAM(float4x4, g_matProj)
ZK_PARAM(float, g_fCamFar)
ZK_PARAM(float3, g_vPointLightPos)
ZK_PARAM(float, g_fPointLightRange)
ZK_PARAM(float, g_fPointLightAttenuation)
ZK_PARAM(float, g_fPointLightTranslucency)
ZK_PARAM(float4, g_vPointLightDiffuseColor)
ZK_PARAM(float4, g_vPointLightSpecularColor)
ZK_SAMPLER2D(s_GDepth)

void main()
{
    ivec2 size = textureSize(s_GDepth, 0);
    ivec2 pixel = clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1);
    float depth = texelFetch(s_GDepth, pixel, 0).r;
    // Screen to normalised device coordinates (y up), then the view ray at view depth 1
    // (row-vector matrices: columns of the GLSL matrix are the rows, [2] the third row).
    vec2 ndc = vec2(gl_FragCoord.x / float(size.x) * 2.0 - 1.0, 1.0 - gl_FragCoord.y / float(size.y) * 2.0);
    vec3 ray = vec3((ndc.x - g_matProj[2][0]) / g_matProj[0][0], (ndc.y - g_matProj[2][1]) / g_matProj[1][1], 1.0);
    vec3 world = (g_matInvView * vec4(ray * (depth * g_fCamFar), 1.0)).xyz;
    vec3 eye = g_matInvView[3].xyz;
    // Fine derivatives: within the pixel's own 2 x 2 block row and column. Taken before any
    // pixel of the block leaves, since the neighbours' positions make the normal.
    vec3 n = cross(dFdxFine(world), dFdyFine(world));
    vec3 toLight = g_vPointLightPos - world;
    float d = length(toLight);
    float f = clamp(1.0 - d / g_fPointLightRange, 0.0, 1.0);
    // The sky, ground beyond the light's reach and a broken range add nothing: those pixels leave
    // now, which spares most of the volume's pixels the lighting (the blend would add scene x 0).
    if (depth >= 1.0 || !(f > 0.0))
        discard;
    n = dot(n, n) > 0.0 ? normalize(n) : vec3(0.0, 0.0, 1.0);
    if (dot(n, eye - world) < 0.0)
        n = -n;
    vec3 l = d > 0.0 ? toLight / d : n;
    vec3 toEye = normalize(eye - world);
    vec3 h = normalize(l + toEye);
    float a = pow(f, 2.0 * max(g_fPointLightAttenuation, 0.01));
    float t = g_fPointLightTranslucency;
    // The 32nd power by five squarings: the same value as pow() without its log and exp.
    float s = max(dot(n, h), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    vec3 diffuse = g_vPointLightDiffuseColor.rgb * (a * (t + (1.0 - t) * max(dot(n, l), 0.0)));
    vec3 specular = g_vPointLightSpecularColor.rgb * (a * s);
    vec3 light = diffuse + specular;
    // Any value a broken light (a non-finite colour or position) would give adds nothing: one
    // non-finite channel makes the sum non-finite (infinities of both signs give NaN).
    if (!(abs(light.r + light.g + light.b) <= 3.402823e38))
        light = vec3(0.0);
    // Alpha 1: the frame may leave the shader alpha test on from the scene's materials, and a lower alpha
    // would be discarded by it (the blend only scales the scene's alpha, which nothing after reads).
    zkWriteColor(vec4(light, 1.0));
}
