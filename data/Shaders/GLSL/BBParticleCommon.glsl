// What every billboard vertex entry shares. A record (stream 1) places one
// quad over the grid mesh (stream 0, corner x and y in -1..1); its slot byte
// picks its group's matrices and vectors within the draw call. An entry builds
// the quad's corner in view space (or in the world and turns it into view
// space) and hands it to bbEmit, which writes the one set of outputs all pixel
// entries read.
ZK_PARAM(float4x4[10], g_matPSWorld)
ZK_PARAM(float4x4[10], g_matPSWorldView)
ZK_PARAM(float4[10], g_vPSScale)
ZK_PARAM(float4[10], g_vPSHelperVec0)
ZK_PARAM(float4[10], g_vPSHelperVec1)
ZK_PARAM(float4x4, g_matView)
ZK_PARAM(float4x4, g_matInvView)
ZK_PARAM(float4x4, g_matProj)
ZK_PARAM(float3, g_vCamEye)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out vec4 vColor;
layout(location = 2) out float vViewDepth;
layout(location = 3) out float vSoftness;
layout(location = 4) out float vSizeZ;
layout(location = 5) out vec3 vWorldPos;
layout(location = 6) out vec3 vCentre;

// Below this a direction counts as none: the quad then faces the camera.
const float kBBTiny = 1e-12;

int bbSlot()
{
    return clamp(int(inBlendIndices.x + 0.5), 0, 9);
}

vec2 bbCorner()
{
    return inPosition.xy;
}

// The half extents: the record's size times its group's axis lengths.
vec2 bbHalfSize()
{
    return inTexCoord3.xy * g_vPSScale(bbSlot()).xy;
}

// A corner turned by `angle` about the quad's normal (counter-clockwise seen from its front).
vec2 bbTurn(vec2 corner, float angle)
{
    float c = cos(angle);
    float s = sin(angle);
    return vec2(c * corner.x - s * corner.y, s * corner.x + c * corner.y);
}

// The record's centre in the world (w = p x W).
vec3 bbWorldCentre()
{
    return (g_matPSWorld(bbSlot()) * vec4(inTexCoord0, 1.0)).xyz;
}

vec4 bbViewOf(vec3 groupPos)
{
    return g_matPSWorldView(bbSlot()) * vec4(groupPos, 1.0);
}

// The outputs of a corner given in view space.
void bbEmit(vec4 view)
{
    zkSetPosition(g_matProj * view);
    vec2 corner = bbCorner();
    // Texture v runs downwards: the quad's top edge is v 0 of its tile.
    vec2 uv = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
    vTexCoord = uv * inTexCoord4.xy + inTexCoord4.zw;
    vColor = inTexCoord2;
    vViewDepth = view.z;
    vSoftness = inTexCoord3.w;
    vSizeZ = inTexCoord3.z;
    vWorldPos = (g_matInvView * view).xyz;
    vCentre = bbWorldCentre();
}

// A corner given in the world.
void bbEmitWorld(vec3 world)
{
    bbEmit(g_matView * vec4(world, 1.0));
}

// The plain camera-facing quad around the record, turned by its rotation z.
vec4 bbFacingCorner()
{
    vec4 view = bbViewOf(inTexCoord0);
    view.xy += bbTurn(bbCorner(), inTexCoord6.z) * bbHalfSize();
    return view;
}

// A camera-facing quad whose up axis lies along a screen direction given in
// view space (`up`, unit, xy only); the facing quad when there is none.
vec4 bbFacingAlong(vec4 centre, vec2 up)
{
    vec2 corner = bbCorner() * bbHalfSize();
    vec2 right = vec2(up.y, -up.x);
    centre.xy += right * corner.x + up * corner.y;
    return centre;
}

// The direction on screen from one view-space point to another, in units that
// keep their angle on screen (the projection's x and y scales taken out).
// Zero when the two project to the same place or lie behind the eye.
vec2 bbScreenDirection(vec4 from, vec4 to)
{
    vec4 a = g_matProj * from;
    vec4 b = g_matProj * to;
    if (!(a.w > kBBTiny) || !(b.w > kBBTiny))
        return vec2(0.0);
    vec2 d = b.xy / b.w - a.xy / a.w;
    vec2 scale = vec2(g_matProj[0][0], g_matProj[1][1]);
    d = vec2(abs(scale.x) > kBBTiny ? d.x / scale.x : d.x, abs(scale.y) > kBBTiny ? d.y / scale.y : d.y);
    float len2 = dot(d, d);
    return len2 > kBBTiny ? d * inversesqrt(len2) : vec2(0.0);
}

// Two unit axes spanning the plane across `normal` (world), turned by `angle`
// about it; false for a zero normal. They are built as a look-at basis along
// the normal with world z up (world y for an upright normal), so the quad keeps
// its turn as the camera moves.
bool bbPlaneAxes(vec3 normal, float angle, out vec3 axisX, out vec3 axisY)
{
    axisX = vec3(1.0, 0.0, 0.0);
    axisY = vec3(0.0, 1.0, 0.0);
    float len2 = dot(normal, normal);
    if (!(len2 > kBBTiny))
        return false;
    vec3 n = normal * inversesqrt(len2);
    vec3 reference = abs(n.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(0.0, 1.0, 0.0);
    vec3 x = normalize(cross(reference, n));
    vec3 y = cross(n, x);
    float c = cos(angle);
    float s = sin(angle);
    axisX = c * x + s * y;
    axisY = -s * x + c * y;
    return true;
}

// A quad in the plane across `normal` (world) through the record's centre.
void bbEmitAcross(vec3 normal)
{
    vec3 axisX, axisY;
    if (!bbPlaneAxes(normal, inTexCoord6.z, axisX, axisY))
    {
        bbEmit(bbFacingCorner());
        return;
    }
    vec2 corner = bbCorner() * bbHalfSize();
    bbEmitWorld(bbWorldCentre() + axisX * corner.x + axisY * corner.y);
}

// A record direction (group space) in the world.
vec3 bbWorldDirection(vec3 groupDirection)
{
    return (g_matPSWorld(bbSlot()) * vec4(groupDirection, 0.0)).xyz;
}

// A camera-facing quad from view-space point `a` (its bottom edge) to `b` (its
// top edge), `halfWidth` to either side, turned about the segment towards the
// eye. The facing quad when the segment is a point or points at the eye.
void bbEmitAlongSegment(vec3 a, vec3 b, float halfWidth)
{
    vec3 axis = b - a;
    vec3 side = cross(axis, 0.5 * (a + b));
    float sideLen2 = dot(side, side);
    if (!(dot(axis, axis) > kBBTiny) || !(sideLen2 > kBBTiny))
    {
        bbEmit(bbFacingCorner());
        return;
    }
    vec2 corner = bbCorner();
    vec3 view = mix(a, b, corner.y * 0.5 + 0.5) + side * (inversesqrt(sideLen2) * corner.x * halfWidth);
    bbEmit(vec4(view, 1.0));
}
