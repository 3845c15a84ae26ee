#pragma once
// The tutorial popups of a battle: which one the player sees, and when. The
// battle core owns it; its queue, its window and the shown list join with
// the tutorials.
#include <cstdint>

class CTutorialManager
{
public:
    // Shows the tutorial of the type now or queues it.
    void Show(int32_t type);
    // Marks the tutorial of the type as done: it is not shown again.
    void Complete(int32_t type);
    // Whether the type is still in the tutorial map.
    bool IsKnownType(int32_t type);
};
