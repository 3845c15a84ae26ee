#pragma once
// An owned pointer of a plain data record: copies clone the pointed record (a
// null pointer copies as null), moves hand it over, destruction deletes it.
#include <utility>

template <class T> class TOwnedCopy
{
public:
    TOwnedCopy() = default;
    explicit TOwnedCopy(T* owned) : m_p(owned) {}
    TOwnedCopy(const TOwnedCopy& other) : m_p(other.m_p ? new T(*other.m_p) : nullptr) {}
    TOwnedCopy(TOwnedCopy&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    TOwnedCopy& operator=(const TOwnedCopy& other)
    {
        if (this != &other)
            reset(other.m_p ? new T(*other.m_p) : nullptr);
        return *this;
    }
    TOwnedCopy& operator=(TOwnedCopy&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_p, nullptr));
        return *this;
    }
    ~TOwnedCopy() { delete m_p; }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void reset(T* owned = nullptr)
    {
        T* old = std::exchange(m_p, owned);
        delete old;
    }

private:
    T* m_p = nullptr;
};
