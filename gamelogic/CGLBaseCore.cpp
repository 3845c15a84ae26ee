/*
 * Stores the frame record and runs the derived cores' virtual hooks in a fixed order.
 */
#include "gamelogic/CGLBaseCore.h"

CGLBaseCore::~CGLBaseCore() = default;

void CGLBaseCore::RunFrame(CCoreThreadInterchangeData* record)
{
    m_pFrameRecord = record;
}

void CGLBaseCore::UnloadCore()
{
    Unload();
    m_pUI = nullptr;
}

void CGLBaseCore::CreateUI()
{
    CreateWindows();
    RegisterIconSources();
}
