#pragma once
// The base of every object that one core hands to another: commands, the
// initialise commands and the per-frame record. A posted object belongs to
// the receiving core, which handles it on its own thread and deletes it.
#include <cstdint>

template <class T> class CCoreThread;

class CCoreThreadInterchangeData
{
public:
    CCoreThreadInterchangeData() = default;
    virtual ~CCoreThreadInterchangeData() = default;
    CCoreThreadInterchangeData(const CCoreThreadInterchangeData&) = delete;
    CCoreThreadInterchangeData& operator=(const CCoreThreadInterchangeData&) = delete;

    // Commands that carry their own action override this; receivers that let
    // commands run themselves call it instead of switching on the type.
    virtual void Execute() {}

    int32_t GetType() const { return m_nType; }
    void SetType(int32_t type) { m_nType = type; }

    // A handler that takes the command over sets this, so the core does not delete it.
    void SetKeepAlive(bool keep) { m_bKeepAlive = keep; }
    bool IsKeptAlive() const { return m_bKeepAlive; }

protected:
    explicit CCoreThreadInterchangeData(int32_t type) : m_nType(type) {}

    // Moves the caller's object into an owning slot: what the slot held is
    // deleted (unless it is that same object) and the caller's pointer cleared.
    template <class T>
    static void Adopt(T*& slot, T*& given)
    {
        if (given != slot)
            delete slot;
        slot = given;
        given = nullptr;
    }

private:
    // The receiving core counts the commands a snapshot listed as in flight;
    // the mark on the command keeps that count exact without searching a list.
    template <class T> friend class CCoreThread;
    int32_t m_nType = 0;
    bool m_bKeepAlive = false;
    bool m_bListedInFlight = false;
};

// A command of a fixed type that carries nothing but its type.
template <int32_t TYPE> class CCommandNoPayload : public CCoreThreadInterchangeData
{
public:
    CCommandNoPayload() : CCoreThreadInterchangeData(TYPE) {}
};
