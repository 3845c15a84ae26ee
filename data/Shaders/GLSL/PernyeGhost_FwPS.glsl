// The glow over a ghost after the scene: pixels the glow does not reach show the scene.
ZK_INCLUDE(MeshGlow)

void main()
{
    vec4 glow = MeshGlowColour();
    if (glow.a < 1.0 / 255.0)
        discard;
    MeshWriteScene(glow);
}
