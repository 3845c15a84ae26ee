#pragma once

#include "ui/C2Window.h"

#include <cstdint>

// A window with no texts and no escape handling, for benchmarks that only need a parent for elements.
class BenchUIWindow : public C2Window
{
public:
    BenchUIWindow(C2UI* manager, uint32_t id) : C2Window(manager, id) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
};
