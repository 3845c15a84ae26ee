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
