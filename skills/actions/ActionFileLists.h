#pragma once
// Listings of the files an action names by folder or pattern.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

// Sorts the entries by name without regard to case and keeps the first of
// names that differ only in case: a file both on disk and in the folder's
// package is listed once, and the order does not depend on where it came from.
void SortActionFileList(A2Array<C2String>& files);
