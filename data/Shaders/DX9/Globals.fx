// The samplers every shader group shares: each names the texture parameter it
// reads and its states. build_shaders turns the state blocks into
// "Globals.QZSD"; shaders declare them by these names.
// (The scan takes any line holding a declaration keyword followed by a space,
// comments too, as the start of a declaration: keep them out of comments.)

texture g_tSlot0;
texture g_tSlot1;
texture g_tSlot2;
texture g_tMipSrc;
texture g_tScene;
texture g_tPostProcessSrc;

sampler2D s_Slot0Linear = sampler_state
{
    Texture = <g_tSlot0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_Slot1Linear = sampler_state
{
    Texture = <g_tSlot1>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_Slot2Linear = sampler_state
{
    Texture = <g_tSlot2>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_Slot0Point = sampler_state
{
    Texture = <g_tSlot0>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_MipSrc = sampler_state
{
    Texture = <g_tMipSrc>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_Scene = sampler_state
{
    Texture = <g_tScene>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_PostProcessSrc = sampler_state
{
    Texture = <g_tPostProcessSrc>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

// The mesh materials: twelve slots that repeat, the cube slot of the
// reflecting kinds, the lightmaps and the frame's textures.
texture g_tSlot3;
texture g_tSlot4;
texture g_tSlot5;
texture g_tSlot6;
texture g_tSlot7;
texture g_tSlot8;
texture g_tSlot9;
texture g_tSlot10;
texture g_tSlot11;
texture g_tCubeSlot0;
texture g_tCubeSlot7;
texture g_tLightMapRGB;
texture g_tLightMapASX;
texture g_tLightMapTransform;
texture g_tReflection;
texture g_tG_Depth;
texture g_tShadowMap1;
texture g_tNoise;

sampler2D s_MatSlot0 = sampler_state
{
    Texture = <g_tSlot0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot1 = sampler_state
{
    Texture = <g_tSlot1>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot2 = sampler_state
{
    Texture = <g_tSlot2>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot3 = sampler_state
{
    Texture = <g_tSlot3>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot4 = sampler_state
{
    Texture = <g_tSlot4>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot5 = sampler_state
{
    Texture = <g_tSlot5>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot6 = sampler_state
{
    Texture = <g_tSlot6>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot7 = sampler_state
{
    Texture = <g_tSlot7>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot8 = sampler_state
{
    Texture = <g_tSlot8>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot9 = sampler_state
{
    Texture = <g_tSlot9>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot10 = sampler_state
{
    Texture = <g_tSlot10>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_MatSlot11 = sampler_state
{
    Texture = <g_tSlot11>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

samplerCUBE s_MatCube7 = sampler_state
{
    Texture = <g_tCubeSlot7>;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

// The cube map the cube-map blur reads.
samplerCUBE s_CubeSlot0 = sampler_state
{
    Texture = <g_tCubeSlot0>;
    AddressU = Clamp;
    AddressV = Clamp;
    AddressW = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_LightMapRGB = sampler_state
{
    Texture = <g_tLightMapRGB>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_LightMapASX = sampler_state
{
    Texture = <g_tLightMapASX>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_LightMapTransform = sampler_state
{
    Texture = <g_tLightMapTransform>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_Reflection = sampler_state
{
    Texture = <g_tReflection>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_GDepth = sampler_state
{
    Texture = <g_tG_Depth>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_ShadowMap1 = sampler_state
{
    Texture = <g_tShadowMap1>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_Noise = sampler_state
{
    Texture = <g_tNoise>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

// The frame's lookup tables and the weather's textures. Tables, masks and depth
// are read exactly (point); the shake row, waves, noise and slot textures are
// smooth and repeat (linear, wrap). A 1D texture is a W x 1 texture read at v = 0.5.
texture g_tToneCurve;
texture g_tMLAAMask;
texture g_tMLAAAreaTable;
texture g_tCameraShakeTex;
texture g_tWave1;
texture g_tWave2;
texture g_tWave3;
texture g_t1DSlot0;
texture g_t1DSlot1;
texture g_t2DRotateNoise;

sampler2D s_ToneCurve = sampler_state
{
    Texture = <g_tToneCurve>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_MLAAMask = sampler_state
{
    Texture = <g_tMLAAMask>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_MLAAAreaTable = sampler_state
{
    Texture = <g_tMLAAAreaTable>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Point;
    MagFilter = Point;
    MipFilter = Point;
};

sampler2D s_CameraShake = sampler_state
{
    Texture = <g_tCameraShakeTex>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_Wave1 = sampler_state
{
    Texture = <g_tWave1>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_Wave2 = sampler_state
{
    Texture = <g_tWave2>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_Wave3 = sampler_state
{
    Texture = <g_tWave3>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_1DSlot0 = sampler_state
{
    Texture = <g_t1DSlot0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_2DRotateNoise = sampler_state
{
    Texture = <g_t2DRotateNoise>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

// The particles' textures: ribbons run their u past 1 and repeat; the spline
// path table is a W x 1 texture read at v = 0.5 between its entries.
sampler2D s_Slot0Wrap = sampler_state
{
    Texture = <g_tSlot0>;
    AddressU = Wrap;
    AddressV = Wrap;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
};

sampler2D s_1DSlot1 = sampler_state
{
    Texture = <g_t1DSlot1>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

// The open sea's tables, uploaded each frame as W x 1 textures.
texture g_tFFTWaterSpec;
texture g_tFFTWaterFalloff;

sampler2D s_FFTWaterSpec = sampler_state
{
    Texture = <g_tFFTWaterSpec>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};

sampler2D s_FFTWaterFalloff = sampler_state
{
    Texture = <g_tFFTWaterFalloff>;
    AddressU = Clamp;
    AddressV = Clamp;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Point;
};
