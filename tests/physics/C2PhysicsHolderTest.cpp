/*
 * Checks that a holder owns what is added to it, by counting live objects through a derived class.
 * Objects are deleted on Remove, on Clear and when the holder itself is destroyed, and an object
 * it doesn't hold is left alone.
 */
#include "physics/C2PhysicsHolder.h"

#include "physics/C2PhysicsObjectBase.h"

#include <gtest/gtest.h>

namespace
{
// Counts the objects of this kind alive, to see the holder delete them.
class CountedObject : public C2PhysicsObjectBase
{
public:
    CountedObject() { ++s_alive; }
    ~CountedObject() override { --s_alive; }
    static int s_alive;
};
int CountedObject::s_alive = 0;
} // namespace

TEST(C2PhysicsHolder, RemoveDeletesOnlyHeldObjects)
{
    C2PhysicsHolder holder;
    // On the stack and never added: if Remove deleted it, that would be an invalid delete.
    CountedObject outsider;
    holder.Add(new CountedObject());
    holder.Add(new CountedObject());
    EXPECT_EQ(CountedObject::s_alive, 3);
    holder.Remove(&outsider);
    EXPECT_EQ(holder.GetCount(), 2);
    // Kept to show that the remaining object moves down to index 0.
    C2PhysicsObjectBase* second = holder.GetAt(1);
    holder.Remove(holder.GetAt(0));
    EXPECT_EQ(CountedObject::s_alive, 2);
    ASSERT_EQ(holder.GetCount(), 1);
    EXPECT_EQ(holder.GetAt(0), second);
}

TEST(C2PhysicsHolder, ClearDeletesEverythingAndEmpties)
{
    {
        C2PhysicsHolder holder;
        EXPECT_FALSE(holder.HasObjects());
        // Clearing an empty holder must be harmless.
        holder.Clear();
        holder.Add(new CountedObject());
        holder.Add(new CountedObject());
        EXPECT_TRUE(holder.HasObjects());
        holder.Clear();
        EXPECT_EQ(holder.GetCount(), 0);
        EXPECT_EQ(CountedObject::s_alive, 0);
        // Left in on purpose for the destructor to delete.
        holder.Add(new CountedObject());
    }
    // The destructor clears.
    EXPECT_EQ(CountedObject::s_alive, 0);
}
