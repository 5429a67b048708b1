#pragma once
// Holds one counted reference to a COM interface: released when the holder goes or lets go,
// taken again (AddRef) when the holder is copied. Moving hands the reference on.
#include "platform/com/Unknown.h"

#include <cstddef>
#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(const ComPtr& other) : m_p(other.m_p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    // The new reference is taken before the old one is released, so that assigning a holder
    // the reference it already has keeps the object alive.
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // A holder of a reference of its own to p (AddRef); empty for null.
    static ComPtr Share(T* p)
    {
        ComPtr holder;
        holder.m_p = p;
        if (p)
            p->AddRef();
        return holder;
    }

    // Takes over a reference the caller owns, without AddRef; the one held before is released.
    void Attach(T* p)
    {
        Reset();
        m_p = p;
    }
    // Gives up the reference without Release: the caller owns it now.
    T* Detach() { return std::exchange(m_p, nullptr); }
    // Releases the reference; the holder is empty afterwards.
    void Reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    // For an out-parameter that receives a reference, such as QueryInterface's: releases the
    // one held, and the holder takes what the call stores once the call's expression is done.
    class OutParameter {
    public:
        explicit OutParameter(ComPtr& holder) : m_holder(holder) { m_holder.Reset(); }
        ~OutParameter() { m_holder.m_p = static_cast<T*>(m_received); }
        OutParameter(const OutParameter&) = delete;
        OutParameter& operator=(const OutParameter&) = delete;
        operator void**() { return &m_received; }

    private:
        ComPtr& m_holder;
        void* m_received = nullptr;
    };
    OutParameter Put() { return OutParameter(*this); }

private:
    T* m_p = nullptr;
};

// Asks object for its interface iid; the holder is empty when the object does not have it.
template <class U, class T>
ComPtr<U> QueryComInterface(T& object, REFIID iid)
{
    ComPtr<U> result;
    object.QueryInterface(iid, result.Put());
    return result;
}
