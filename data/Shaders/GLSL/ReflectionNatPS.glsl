// A solid material in the reflection: no alpha test.
ZK_INCLUDE(MeshReflection)

void main()
{
    zkOutColor = vec4(MeshReflectionColour().rgb, 1.0);
}
