// The shot's full-screen quad: each corner carries the eye ray through it in the
// world (origin and direction, the direction one unit of view depth long), so
// the pixels get their own ray by interpolation. A perspective projection
// shoots every ray from the eye; an orthographic one shoots them parallel.
ZK_PARAM(float4x4, g_matInvView)
ZK_PARAM(float4x4, g_matProj)
layout(location = 0) out vec3 vRayOrigin;
layout(location = 1) out vec3 vRayDirection;

void main()
{
    zkSetPosition(vec4(inPosition, 0.0, 1.0));
    vec2 ndc = inPosition;
    vec2 scale = vec2(g_matProj[0][0], g_matProj[1][1]);
    scale = vec2(abs(scale.x) > 1e-12 ? scale.x : 1.0, abs(scale.y) > 1e-12 ? scale.y : 1.0);
    vec3 origin, direction;
    if (abs(g_matProj[2][3]) > 0.5)
    {
        origin = vec3(0.0);
        direction = vec3((ndc - vec2(g_matProj[2][0], g_matProj[2][1])) / scale, 1.0);
    }
    else
    {
        origin = vec3((ndc - vec2(g_matProj[3][0], g_matProj[3][1])) / scale, 0.0);
        direction = vec3(0.0, 0.0, 1.0);
    }
    vRayOrigin = (g_matInvView * vec4(origin, 1.0)).xyz;
    vRayDirection = (g_matInvView * vec4(direction, 0.0)).xyz;
}
