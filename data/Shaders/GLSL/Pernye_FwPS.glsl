// The procedural glow drawn over a body pushed out along its normals.
ZK_INCLUDE(MeshGlow)

void main()
{
    MeshWriteScene(MeshGlowColour());
}
