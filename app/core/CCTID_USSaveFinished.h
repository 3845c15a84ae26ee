#pragma once
// Tells a listener that a save ended. Nothing sends it; its destructor still
// notifies a listener it holds, so a dropped command does not leave one waiting.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/CoreCommandTypes.h"

class I2SaveFinishedListener
{
public:
    virtual ~I2SaveFinishedListener() = default;
    virtual void OnSaveFinished(int32_t result) = 0;
};

class CCTID_USSaveFinished : public CCoreThreadInterchangeData
{
public:
    explicit CCTID_USSaveFinished(I2SaveFinishedListener* listener)
        : CCoreThreadInterchangeData(CoreCommandType::kSaveFinished), m_pListener(listener)
    {
    }
    ~CCTID_USSaveFinished() override
    {
        if (m_pListener != nullptr)
            m_pListener->OnSaveFinished(1);
        m_pListener = nullptr;
    }

private:
    I2SaveFinishedListener* m_pListener = nullptr;
};
