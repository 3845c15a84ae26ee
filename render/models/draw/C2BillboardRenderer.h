#pragma once
// The billboard impostors of a model: cards cut from a packed atlas that stand
// in for the model at a distance. An engine-form model file object owns one.

class C2BillboardRenderer
{
public:
    C2BillboardRenderer() = default;
    ~C2BillboardRenderer();
    C2BillboardRenderer(const C2BillboardRenderer&) = delete;
    C2BillboardRenderer& operator=(const C2BillboardRenderer&) = delete;
};
