#include "render/device/DisplayModes.h"

#include <gtest/gtest.h>

#include <vector>

TEST(DisplayModes, NearestAspectRatioAndResolution)
{
    struct Case
    {
        C2Size mode;
        int32_t row, column;
        bool found;
    };
    const Case cases[] = {
        {{1920, 1080}, 4, 4, true},   {{1366, 768}, 4, 2, true},   {{1680, 1050}, 2, 3, true},
        {{1024, 600}, 10, 4, true},   {{2560, 1080}, 11, 4, true}, {{1920, 1081}, 4, 10, false},
        {{1824, 1026}, 4, 10, false}, {{2048, 1536}, 0, 5, true},  {{800, 0}, 14, 10, false},
    };
    for (const Case& c : cases)
    {
        int32_t row = -1;
        int32_t column = -1;
        EXPECT_EQ(FindResolution(c.mode, row, column), c.found) << c.mode.cx << " x " << c.mode.cy;
        EXPECT_EQ(row, c.row) << c.mode.cx << " x " << c.mode.cy;
        EXPECT_EQ(column, c.column) << c.mode.cx << " x " << c.mode.cy;
    }
}

// A screen the table lacks gets the largest entry of its row that fits on it,
// so a first start on it has a size to make the device with.
TEST(DisplayModes, AScreenOfASizeTheTableLacksGetsTheLargestEntryThatFits)
{
    struct Case
    {
        C2Size screen;
        bool found;
        int32_t row, column;
    };
    const Case cases[] = {
        {{1366, 768}, true, 4, 2},  // in the table: its own entry
        {{1920, 1081}, true, 4, 4}, // 1920 x 1080 fits, 2048 x 1152 does not
        {{3000, 1700}, true, 4, 7}, // 2880 x 1620 fits, 3200 x 1800 does not
        {{2560, 720}, true, 7, 0},  // nearest 15:4, whose 2400 x 640 alone fits
        {{850, 530}, true, 2, 0},   // not even the row's first fits: the first
        {{800, 0}, false, 14, 10},  // no row near
    };
    for (const Case& c : cases)
    {
        int32_t row = -1, column = -1;
        EXPECT_EQ(FindFittingResolution(c.screen, row, column), c.found) << c.screen.cx << " x " << c.screen.cy;
        EXPECT_EQ(row, c.row) << c.screen.cx << " x " << c.screen.cy;
        EXPECT_EQ(column, c.column) << c.screen.cx << " x " << c.screen.cy;
    }
}

TEST(DisplayModes, CheckKeepsASupportedModeAndWalksDownToOneOtherwise)
{
    struct Case
    {
        C2Size mode;
        std::vector<C2Size> listed;
        bool changed;
        C2Size result;
    };
    const Case cases[] = {
        {{1920, 1080}, {{1920, 1080}, {1280, 720}}, false, {1920, 1080}},
        {{1280, 960}, {{2048, 1536}}, true, {2048, 1536}},          // column 5 of its row first
        {{1920, 1080}, {{1280, 720}}, true, {1280, 720}},           // down from column 5
        {{1000, 563}, {{900, 506}, {1600, 900}}, true, {900, 506}}, // not an entry: from column 0
        {{1920, 1080}, {{3840, 2160}}, false, {1920, 1080}},        // nothing at or below: kept
    };
    for (const Case& c : cases)
    {
        C2Size mode = c.mode;
        EXPECT_EQ(CheckDisplayModes(mode, c.listed), c.changed) << c.mode.cx << " x " << c.mode.cy;
        EXPECT_EQ(mode.cx, c.result.cx);
        EXPECT_EQ(mode.cy, c.result.cy);
    }
}

TEST(DisplayModes, DesktopOverrideOfTheThirdWidescreenEntry)
{
    EXPECT_EQ(GetResolutionTableEntry(4, 2).cx, 1366);
    SetResolutionTableEntry(4, 2, C2Size(1360, 768));
    EXPECT_EQ(GetResolutionTableEntry(4, 2).cx, 1360);
    SetResolutionTableEntry(4, 2, C2Size(1366, 768));
    EXPECT_EQ(GetResolutionTableEntry(14, 0).cx, 0) << "outside the table";
}
