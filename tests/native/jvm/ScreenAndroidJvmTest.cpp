#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "StandIns.h"
#include "engine/core/Log.h"
#include "engine/java/JavaError.h"
#include "native/ScreenAndroid.h"
#include "native/ScreenManager.h"

namespace {

using Ostravine::Native::ScreenAndroid;
using Ostravine::Native::ScreenManager;

TEST(ScreenAndroid, TheDensityIsRoundedHalvesToEvenAndNoNumberGivesOneWithAWarning) {
    struct Case {
        float scale;
        int reported;
        bool warned;
    };
    // 2.5 and 1.5 are both halfway and both go to 2; rounding halves up would make the first 3.
    const std::vector<Case> cases = {
        {2.5f, 2, false},
        {2.6f, 3, false},
        {1.5f, 2, false},
        {0.75f, 1, false},
        {std::numeric_limits<float>::quiet_NaN(), 1, true},
        {std::numeric_limits<float>::infinity(), 1, true},
        {-std::numeric_limits<float>::infinity(), 1, true},
        {1e20f, 1, true},
    };
    ScreenManager screen;
    ASSERT_NE(dynamic_cast<const ScreenAndroid*>(&screen.Native()), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Made anew for each case, so that an earlier case's warning cannot answer for this one.
        engine::LogCapture log;
        jvm_test::SetFloat(jvm_test::kScreen, "scale", c.scale);
        EXPECT_EQ(screen.GetScreenScaleFactor(), c.reported);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "which is no density: 1 is used"), c.warned);
    }
}

TEST(ScreenAndroid, TheSizeIsPassedThroughAndAJavaExceptionReachesTheCaller) {
    ScreenManager screen;
    jvm_test::SetInt(jvm_test::kScreen, "width", 1440);
    jvm_test::SetInt(jvm_test::kScreen, "height", 3120);
    EXPECT_EQ(screen.GetScreenWidth(), 1440);
    EXPECT_EQ(screen.GetScreenHeight(), 3120);
    jvm_test::SetString(jvm_test::kScreen, "widthFailure", "no display");
    EXPECT_THROW(
        {
            try {
                screen.GetScreenWidth();
            } catch (const engine::JavaError& failure) {
                EXPECT_STREQ(failure.what(), "java.lang.UnsupportedOperationException: no display");
                // Passed on so that EXPECT_THROW sees it too; the inner catch only checks the
                // text.
                throw;
            }
        },
        engine::JavaError);
    jvm_test::SetString(jvm_test::kScreen, "widthFailure", nullptr);
    EXPECT_EQ(screen.GetScreenHeight(), 3120);
}

}  // namespace
