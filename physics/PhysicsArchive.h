#pragma once
// Stores or loads values by their archive forms, as the archive's direction
// says: the records of the physics block are read and written by one routine.
#include "foundation/A2ArchiveForm.h"
#include "foundation/C2Archive.h"

template <class... T> void SerializeValues(C2Archive& archive, T&... values)
{
    (A2ArchiveForm<T>::Serialize(archive, values), ...);
}
