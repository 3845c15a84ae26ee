// A bolt segment's end: a camera-facing quad centred on it, as wide as the
// instance says; the fourth value is how far along the bolt it lies.
ZK_INCLUDE(WeatherCommon)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vW;

void main()
{
    vec4 view = g_matView * vec4(inTexCoord0, 1.0);
    vec2 corner = inPosition.xy;
    view.xy += corner * inTexCoord2;
    zkSetPosition(g_matProj * view);
    vTexCoord = wxCornerUV(corner);
    vW = inTexCoord1;
}
