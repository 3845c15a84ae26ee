#include "app/core/C2AuxModelInstanceBuffer.h"

#include <gtest/gtest.h>

namespace
{
// Appends one instance as the callers do: grow when the count reaches the capacity.
void Append(C2AuxModelInstanceBuffer& buffer, int32_t value)
{
    if (buffer.m_nCount >= buffer.m_nCapacity)
        buffer.Grow();
    D3DXMatrixIdentity(&buffer.m_pMatrices[buffer.m_nCount]);
    buffer.m_pValues[buffer.m_nCount++] = value;
}
} // namespace

TEST(C2AuxModelInstanceBuffer, ClearLeavesNoRoomSoTheNextAppendGrowsFirst)
{
    C2AuxModelInstanceBuffer buffer;
    for (int32_t i = 0; i < 150; ++i)
        Append(buffer, i);
    EXPECT_EQ(buffer.m_nCapacity, 177); // 100, then a third more twice
    EXPECT_EQ(buffer.m_pValues[149], 149);

    buffer.Clear();
    EXPECT_EQ(buffer.m_nCount, 0);
    EXPECT_EQ(buffer.m_nCapacity, 0);
    EXPECT_EQ(buffer.m_pMatrices, nullptr);
    Append(buffer, 7);
    ASSERT_NE(buffer.m_pValues, nullptr);
    EXPECT_EQ(buffer.m_nCapacity, 100);
    EXPECT_EQ(buffer.m_pValues[0], 7);
}
