// A material in the reflection, alpha-tested.
ZK_INCLUDE(MeshReflection)

void main()
{
    zkWriteColor(MeshReflectionColour());
}
