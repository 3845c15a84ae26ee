// A point light on the lit scene. The pixel's world position comes back from
// the depth target (view depth / far along the view ray through the pixel),
// its normal from that position's screen derivatives. The pass blends
// scene x (1 + output); the sky (depth 1) takes nothing.
// The light's and the camera's values, as the volume's vertex program passes them on.
layout(location = 0) flat in vec4 vInvView0Far;
layout(location = 1) flat in vec4 vInvView1Range;
layout(location = 2) flat in vec4 vInvView2Attenuation;
layout(location = 3) flat in vec4 vInvView3Translucency;
layout(location = 4) flat in vec4 vProjection;
layout(location = 5) flat in vec3 vLightPos;
layout(location = 6) flat in vec3 vDiffuse;
layout(location = 7) flat in vec3 vSpecular;
ZK_SAMPLER2D(s_GDepth)

void main()
{
    ivec2 size = textureSize(s_GDepth, 0);
    ivec2 pixel = clamp(ivec2(gl_FragCoord.xy), ivec2(0), size - 1);
    float depth = texelFetch(s_GDepth, pixel, 0).r;
    // Screen to normalised device coordinates (y up), then the view ray at view depth 1
    // (row-vector matrices: columns of the GLSL matrix are the rows, [2] the third row).
    // Only the product's xyz is read, so the columns' w (values passed beside them) never counts.
    mat4 invView = mat4(vInvView0Far, vInvView1Range, vInvView2Attenuation, vInvView3Translucency);
    float camFar = vInvView0Far.w;
    float range = vInvView1Range.w;
    vec2 ndc = vec2(gl_FragCoord.x / float(size.x) * 2.0 - 1.0, 1.0 - gl_FragCoord.y / float(size.y) * 2.0);
    vec3 ray = vec3((ndc.x - vProjection.z) / vProjection.x, (ndc.y - vProjection.w) / vProjection.y, 1.0);
    vec3 world = (invView * vec4(ray * (depth * camFar), 1.0)).xyz;
    vec3 eye = vInvView3Translucency.xyz;
    // Fine derivatives: within the pixel's own 2 x 2 block row and column. Taken before any
    // pixel of the block leaves, since the neighbours' positions make the normal.
    vec3 n = cross(dFdxFine(world), dFdyFine(world));
    vec3 toLight = vLightPos - world;
    float d = length(toLight);
    float f = clamp(1.0 - d / range, 0.0, 1.0);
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
    float a = pow(f, 2.0 * max(vInvView2Attenuation.w, 0.01));
    float t = vInvView3Translucency.w;
    // The 32nd power by five squarings: the same value as pow() without its log and exp.
    float s = max(dot(n, h), 0.0);
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    s *= s;
    vec3 diffuse = vDiffuse * (a * (t + (1.0 - t) * max(dot(n, l), 0.0)));
    vec3 specular = vSpecular * (a * s);
    vec3 light = diffuse + specular;
    // Any value a broken light (a non-finite colour or position) would give adds nothing: one
    // non-finite channel makes the sum non-finite (infinities of both signs give NaN).
    if (!(abs(light.r + light.g + light.b) <= 3.402823e38))
        light = vec3(0.0);
    // Alpha 1: the frame may leave the shader alpha test on from the scene's materials, and a lower alpha
    // would be discarded by it (the blend only scales the scene's alpha, which nothing after reads).
    zkWriteColor(vec4(light, 1.0));
}
