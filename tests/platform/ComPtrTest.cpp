// A holder of COM references takes and releases them in the order a hand-written pair would.
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const IID IID_IFake{0x1A2B3C4D, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};

// Writes down every AddRef and Release under its name.
struct FakeObject : IUnknown {
    FakeObject(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
    virtual ~FakeObject() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        // Only this one id is known, so even a request for IID_IUnknown would be refused. The out
        // pointer was cleared first, so a refusal leaves null there.
        if (iid != IID_IFake)
            return E_NOINTERFACE;
        *object = static_cast<IUnknown*>(this);
        // Goes through the logging AddRef, so a successful query shows up in the expected call
        // lists.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override
    {
        calls.push_back("AddRef " + name);
        return ++count;
    }
    ULONG Release() override
    {
        calls.push_back("Release " + name);
        // Never deletes: the fixture owns the objects as members, so a test can still read the
        // count once it has dropped to 0.
        return --count;
    }

    std::string name;
    std::vector<std::string>& calls;
    // Starts at 1, the reference that a test hands over with Attach.
    ULONG count = 1;
};

using Calls = std::vector<std::string>;

class ComPtrTest : public ::testing::Test {
protected:
    // Declared before the objects, which keep a reference to it and may log for as long as they
    // live.
    Calls m_calls;
    FakeObject m_a{"a", m_calls};
    FakeObject m_b{"b", m_calls};
};

TEST_F(ComPtrTest, AttachedReferenceIsReleasedOnceWhenTheHolderGoes)
{
    {
        ComPtr<IUnknown> held;
        held.Attach(&m_a);
        EXPECT_EQ(held.Get(), &m_a);
        EXPECT_EQ(m_calls, Calls{});
    }
    EXPECT_EQ(m_calls, Calls{"Release a"});
}

TEST_F(ComPtrTest, SharedReferenceIsTakenAndReleased)
{
    {
        ComPtr<IUnknown> held = ComPtr<IUnknown>::Share(&m_a);
        EXPECT_EQ(m_a.count, 2u);
    }
    EXPECT_EQ(m_calls, (Calls{"AddRef a", "Release a"}));
    EXPECT_TRUE(ComPtr<IUnknown>::Share(nullptr).Get() == nullptr);
}

TEST_F(ComPtrTest, CopyTakesAReferenceAndMoveHandsItOn)
{
    ComPtr<IUnknown> first;
    first.Attach(&m_a);
    ComPtr<IUnknown> copy = first;
    ComPtr<IUnknown> moved = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(moved.Get(), &m_a);
    // The single AddRef comes from the copy; the move passes the pointer on without a call.
    EXPECT_EQ(m_calls, Calls{"AddRef a"});
    copy.Reset();
    moved.Reset();
    EXPECT_EQ(m_calls, (Calls{"AddRef a", "Release a", "Release a"}));
    // 1 at the start, plus 1 for the copy, minus the two resets.
    EXPECT_EQ(m_a.count, 0u);
}

TEST_F(ComPtrTest, AssignmentTakesTheNewReferenceBeforeReleasingTheOld)
{
    ComPtr<IUnknown> held;
    held.Attach(&m_a);
    ComPtr<IUnknown> other;
    other.Attach(&m_b);

    held = other;

    // The order protects self-assignment: releasing first could drop the last reference to the
    // very object about to be taken.
    EXPECT_EQ(m_calls, (Calls{"AddRef b", "Release a"}));
    ComPtr<IUnknown>& same = held;
    held = same;
    EXPECT_EQ(held.Get(), &m_b);
    // The initial reference in other plus the one held took. Self-assignment may add and release,
    // but must leave the total at 2.
    EXPECT_EQ(m_b.count, 2u);
    // Gives up the pointer without a Release, so only held releases b at the end of the test.
    other.Detach();
}

TEST_F(ComPtrTest, DetachGivesTheReferenceToTheCaller)
{
    ComPtr<IUnknown> held;
    held.Attach(&m_a);
    EXPECT_EQ(held.Detach(), &m_a);
    EXPECT_FALSE(held);
    EXPECT_EQ(m_calls, Calls{});
}

TEST_F(ComPtrTest, OutParameterReleasesTheHeldReferenceAndReceivesTheNewOne)
{
    ComPtr<IUnknown> held;
    held.Attach(&m_b);

    // Put has to release b before the query writes the new pointer, or that write would lose the
    // old reference.
    const HRESULT hr = m_a.QueryInterface(IID_IFake, held.Put());

    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(held.Get(), &m_a);
    EXPECT_EQ(m_calls, (Calls{"Release b", "AddRef a"}));
}

TEST_F(ComPtrTest, QueryComInterfaceIsEmptyForAnInterfaceTheObjectLacks)
{
    // The refused query logs nothing, so the list at the end comes from the second query alone.
    EXPECT_FALSE(QueryComInterface<IUnknown>(m_a, IID_IDispatch));
    {
        ComPtr<IUnknown> found = QueryComInterface<IUnknown>(m_a, IID_IFake);
        EXPECT_EQ(found.Get(), &m_a);
    }
    EXPECT_EQ(m_calls, (Calls{"AddRef a", "Release a"}));
}

} // namespace
