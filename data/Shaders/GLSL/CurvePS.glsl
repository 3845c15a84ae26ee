// Depth only: the pass turns colour writes off, and a query counts what passes.
void main()
{
    zkWriteColor(vec4(0.0, 0.0, 0.0, 1.0));
}
