#pragma once
// An element that draws one interface texture over its rectangle.
#include "ui/C2UIElement.h"

class C2UIImage : public C2UIElement
{
public:
    C2UIImage();

    // The texture is named by the hash of the path exactly as passed and
    // loaded once per id by the main core.
    void SetImage(const char16_t* path, bool makeCompanion) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
};
