#pragma once
// An effect action that a peer started, mirrored on this machine. Its content
// joins with the effect messages; the client control owns it.
class CClientEffectAction
{
public:
    CClientEffectAction() = default;
    CClientEffectAction(const CClientEffectAction&) = delete;
    CClientEffectAction& operator=(const CClientEffectAction&) = delete;
    virtual ~CClientEffectAction() = default;
};
