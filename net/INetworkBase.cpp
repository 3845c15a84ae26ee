/*
 * Ends the lifetime of the three objects the transport owns; each pointer is nulled after its
 * delete, so the destructor can follow either destroy method without deleting twice.
 */
#include "net/INetworkBase.h"

#include "net/INetworkLobbyBase.h"
#include "net/INetworkMatchMaker.h"
#include "net/INetworkServerBase.h"

INetworkBase::~INetworkBase()
{
    delete m_pServer;
    m_pServer = nullptr;
    delete m_pMatchMaker;
    m_pMatchMaker = nullptr;
    delete m_pLobby;
    m_pLobby = nullptr;
}

void INetworkBase::DestroyServer()
{
    delete m_pServer;
    m_pServer = nullptr;
}

void INetworkBase::DestroyMatchMaker()
{
    if (m_pMatchMaker == nullptr)
        return;
    m_pMatchMaker->Stop();
    delete m_pMatchMaker;
    m_pMatchMaker = nullptr;
}
