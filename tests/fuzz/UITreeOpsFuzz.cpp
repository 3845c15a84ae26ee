// Sequences of interface operations: elements added, removed (also from their
// own handlers), linked, parented, carried along, dragged and dropped with the
// target removing the source, windows shown, hidden and removed, modal states
// pushed and popped. After each operation every ownership rule must hold:
// nothing points at a removed element or window, nothing is freed twice or kept.
#include "tests/ui/UITreeOps.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A few hundred operations are plenty to reach every state of four windows.
    if (size > 6 * 400)
        return 0;
    uitree::CWorld world;
    const std::string broken = uitree::RunOps(world, data, size);
    if (!broken.empty())
    {
        std::fprintf(stderr, "ui_tree_ops: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
