#include "render/deferred/SDynamicPostProcess.h"

void CDynamicPostProcessSet::Add(SDynamicPostProcess* postProcess)
{
    if (!postProcess)
        return;
    postProcess->bFinished = false;
    postProcess->fElapsed = 0.0f;
    if (SDynamicPostProcess* old = m_entries.FindValue(postProcess->nId); old && old != postProcess)
        delete old;
    m_entries.Set(postProcess->nId, postProcess);
}
