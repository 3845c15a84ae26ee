// Mist volumes: a camera-facing quad per particle at its world position, its
// size, turned by its rotation, showing one cell of the texture's 6 x 6 atlas
// (the offset gives the cell's corner from -1 to 1).
ZK_INCLUDE(WeatherCommon)
layout(location = 0) out vec2 vTexCoord;
layout(location = 1) out float vDepth;
layout(location = 2) out float vOpacity;
layout(location = 3) out float vSize;
layout(location = 4) out float vBright;

void main()
{
    vec4 view = g_matView * vec4(inTexCoord0, 1.0);
    vec2 corner = inPosition.xy;
    view.xy += wxTurn(corner, inTexCoord5) * inTexCoord1;
    zkSetPosition(g_matProj * view);
    vec2 cell = floor((inTexCoord2 + 1.0) * 3.0 + 0.5);
    vTexCoord = (wxCornerUV(corner) + cell) / 6.0;
    vDepth = view.z / g_fCamFar;
    vOpacity = inTexCoord4;
    vSize = max(inTexCoord1.x, 0.0001);
    vBright = inTexCoord6;
}
