#pragma once
// A serialisable object that also has a deep copy of its own kind; the copy
// itself is the derived class's (its CopyFrom or Assign).
#include "foundation/I2Serializable.h"

template <class T> class I2Copyable : public I2Serializable
{
};
