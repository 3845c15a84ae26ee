#pragma once
// Two cores that the program defines and never starts: content streaming,
// with a lock-guarded map from textures to how to re-initialise them, and
// content swapping. Their template operations have no work.
#include "app/core/CCoreThread.h"
#include "app/core/CoreCommandTypes.h"
#include "foundation/A2Map.h"
#include "foundation/CCoreSemaphore.h"

class CGFXTextureBase;

struct STextureReinitializeDesc
{
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint32_t nFormat = 0;
};

class CContentStreamingThread : public CCoreThread<CContentStreamingThread>
{
public:
    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeContentStreaming) {}
    };

    CContentStreamingThread();
    ~CContentStreamingThread();

    void Initialize(CCoreThreadInterchangeData* data);
    void HandleCommand(CCoreThreadInterchangeData* command);
    void RunFrame() {}
    void Shutdown() {}

    // Takes the map lock; the caller must call UnlockReinitializeMap afterwards.
    A2Map<CGFXTextureBase*, STextureReinitializeDesc>& LockReinitializeMap();
    void UnlockReinitializeMap();
    void SetFlag1(bool value) { m_bFlag1 = value; }
    bool GetFlag2() const { return m_bFlag2; }
    bool GetFlag1() const { return m_bFlag1; }

private:
    A2Map<CGFXTextureBase*, STextureReinitializeDesc> m_reinitializeMap;
    CCoreSemaphore m_mapLock;
    bool m_bFlag1 = true;
    bool m_bFlag2 = true;
};

class CContentSwappingThread : public CCoreThread<CContentSwappingThread>
{
public:
    class CInitializeData : public CCoreThreadInterchangeData
    {
    public:
        CInitializeData() : CCoreThreadInterchangeData(CoreCommandType::kInitializeContentSwapping) {}
    };

    CContentSwappingThread();

    void Initialize(CCoreThreadInterchangeData* data);
    void HandleCommand(CCoreThreadInterchangeData* command);
    void RunFrame() {}
    void Shutdown() {}
};
