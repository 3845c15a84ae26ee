#include "net/CNetworkEnet.h"

#include "platform/EnetLibrary.h"

CNetworkEnet::~CNetworkEnet()
{
    if (m_bInitialized)
        platform::DeinitializeEnet();
}

bool CNetworkEnet::Initialize()
{
    if (m_bInitialized)
        return true;
    m_bInitialized = platform::InitializeEnet();
    return m_bInitialized;
}
