/*
 * Sorts a copy of the list, which brings names differing only in case together, so comparing with
 * the last kept one drops duplicates.
 */
#include "skills/actions/ActionFileLists.h"

#include <algorithm>
#include <vector>

void SortActionFileList(A2Array<C2String>& files)
{
    std::vector<C2String> sorted(files.begin(), files.end());
    std::stable_sort(sorted.begin(), sorted.end(), C2String::LessNoCase);
    files.Clear();
    for (const C2String& name : sorted)
        if (files.IsEmpty() || !files[files.GetCount() - 1].EqualsNoCase(name))
            files.Add(name);
}
