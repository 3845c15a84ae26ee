/*
 * Gives both cores a fresh frame clock on construction and handlers that only read a command's
 * type, leaving its deletion to the CCoreThread tick.
 */
#include "app/core/CContentStreamingThread.h"

CContentStreamingThread::CContentStreamingThread()
{
    ResetFrameClock();
}

CContentStreamingThread::~CContentStreamingThread() = default;

void CContentStreamingThread::Initialize(CCoreThreadInterchangeData* data)
{
    // Any initialise command starts the core; none carries work.
    if (auto* init = dynamic_cast<CInitializeData*>(data))
        (void)init->GetType();
}

void CContentStreamingThread::HandleCommand(CCoreThreadInterchangeData* command)
{
    (void)command->GetType();
}

// Returns with m_mapLock still held, so the reference may be used only until
// UnlockReinitializeMap.
A2Map<CGFXTextureBase*, STextureReinitializeDesc>& CContentStreamingThread::LockReinitializeMap()
{
    m_mapLock.Lock();
    return m_reinitializeMap;
}

void CContentStreamingThread::UnlockReinitializeMap()
{
    m_mapLock.Unlock();
}

CContentSwappingThread::CContentSwappingThread()
{
    ResetFrameClock();
}

void CContentSwappingThread::Initialize(CCoreThreadInterchangeData* data)
{
    // The cast yields null for null data or another class, so both are ignored.
    if (auto* init = dynamic_cast<CInitializeData*>(data))
        (void)init->GetType();
}

void CContentSwappingThread::HandleCommand(CCoreThreadInterchangeData* command)
{
    (void)command->GetType();
}
