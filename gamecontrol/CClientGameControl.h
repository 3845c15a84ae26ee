#pragma once
// The sender and receiver of game messages, always present. The local
// server, the realm and the message maps join as the game messages are
// built; until then a frame has nothing to update and a reset nothing to drop.
class CClientGameControl
{
public:
    CClientGameControl() = default;
    CClientGameControl(const CClientGameControl&) = delete;
    CClientGameControl& operator=(const CClientGameControl&) = delete;
    virtual ~CClientGameControl() = default;

    // Per-frame update of the local server, realm, stored messages and timers.
    void Update(float step);
    // After the cores' frame: counts a pending map change down and sends it when due.
    void RequestChangeMap(float step);
    // Deletes the local server and realm control and clears the client-side state.
    void Reset();
};
