// A stencil shadow volume counts in the stencil buffer only; its colour is zero.
void main()
{
    // Past zkWriteColor: an alpha test would drop the pixels, and their stencil counts with them.
    zkOutColor = vec4(0.0);
}
