#pragma once
// One captured frame handed from the graphics core to the base core and back.
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/CCoreSemaphore.h"

#include <memory>

struct SCaptureBufferElement
{
    C2Archive archive;
    bool bInUse = false; // under lock
    CCoreSemaphore lock;
    std::unique_ptr<C2String> pFileName = std::make_unique<C2String>();
};
