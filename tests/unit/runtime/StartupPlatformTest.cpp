/*
 * Exercises small platform services used around startup: the user's language, environment
 * variables, the single-instance lock, the frames of the activity indicator and colour resolution.
 * The environment and lock tests work on real system state under names of their own and give it
 * back at the end. The indicator and colour tests compare computed values and draw nothing.
 */
#include "platform/ActivityIndicator.hpp"
#include "platform/Environment.hpp"
#include "platform/Locale.hpp"
#include "platform/SingleInstance.hpp"
#include "platform/Target.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vantrel::Platform {
namespace {

TEST(Locale, TakesTheLanguageOfAPosixLocaleName) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The language is what stands before the first "_", "." or "@", so "fr_FR@euro" gives "fr".
    // The names "C" and "POSIX" and an empty one carry no language and give "en".
    for (const Case c :
         {Case{"es_ES.UTF-8", "es"}, Case{"pt_BR", "pt"}, Case{"zh_CN.GB18030", "zh"},
          Case{"de", "de"}, Case{"fr_FR@euro", "fr"}, Case{"C", "en"}, Case{"C.UTF-8", "en"},
          Case{"POSIX", "en"}, Case{"", "en"}}) {
        EXPECT_EQ(LanguageOfLocaleName(c.locale), c.language) << c.locale;
    }
}

TEST(Locale, TheUsersLanguageIsAnIsoName) {
    const std::string language = UserLanguageName();
    EXPECT_GE(language.size(), 2u);
    EXPECT_LE(language.size(), 3u);
    EXPECT_EQ(language.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
}

TEST(Environment, SetsReadsAndRemovesVariables) {
    const std::string name = "VTL_STARTUP_TEST_VARIABLE";
    // The value holds an equals sign, a space and a non-ASCII letter, all of which must come back
    // unchanged.
    ASSERT_TRUE(WriteEnvironmentVariable(name, "--flag=ä b"));
    EXPECT_EQ(ReadEnvironmentVariable(name), "--flag=ä b");
    ASSERT_TRUE(RemoveEnvironmentVariable(name));
    EXPECT_EQ(ReadEnvironmentVariable(name), std::nullopt);
    // Removing a variable that is already gone counts as success.
    EXPECT_TRUE(RemoveEnvironmentVariable(name));
}

TEST(SingleInstanceLock, ASecondHolderOfTheSameNameSeesTheFirst) {
    const std::string name = "com.example.vtl-startup-test";
    {
        // All three locks live until the end of this block. The check after it shows that the name
        // is free again once its holders are destroyed, and "other" shows that a longer name with
        // the same beginning is a different lock.
        SingleInstanceLock first(name);
        EXPECT_FALSE(first.AlreadyExisted());
        SingleInstanceLock second(name);
        EXPECT_TRUE(second.AlreadyExisted());
        SingleInstanceLock other(name + ".other");
        EXPECT_FALSE(other.AlreadyExisted());
    }
    SingleInstanceLock afterwards(name);
    EXPECT_FALSE(afterwards.AlreadyExisted());
}

TEST(SingleInstanceLock, NamesWithAnyCharactersWork) {
    if constexpr (IsWindows) {
        GTEST_SKIP() << "mutex names are the system's business";
    }
    // The names contain path separators, a space, a percent sign and more than 300 bytes, longer
    // than the 255 that a file name may usually have. Each must still lock and be recognised by
    // the second holder.
    for (const std::string& name :
         std::vector<std::string>{"../../etc/passwd", "a/b c%", std::string(300, 'x') + "é"}) {
        SingleInstanceLock first(name);
        EXPECT_FALSE(first.AlreadyExisted()) << name;
        SingleInstanceLock second(name);
        EXPECT_TRUE(second.AlreadyExisted()) << name;
    }
}

TEST(ActivityIndicator, EveryFrameStaysInsideTheIndicator) {
    for (const auto type :
         {ActivityIndicatorType::MomentumDots, ActivityIndicatorType::RotatingSector,
          ActivityIndicatorType::SectorRing}) {
        // Steps of 97 from 0 to 3977 give 42 frames for each type.
        for (unsigned time = 0; time < 4000; time += 97) {
            const auto shapes = IndicatorFrame(type, IndicatorSize, time);
            ASSERT_FALSE(shapes.empty());
            for (const IndicatorShape& shape : shapes) {
                // The outer radius is taken off and added on both axes, so the whole circle around
                // a shape must fit, not just its centre.
                EXPECT_GE(shape.centerX - shape.outerRadius, 0);
                EXPECT_GE(shape.centerY - shape.outerRadius, 0);
                EXPECT_LE(shape.centerX + shape.outerRadius, IndicatorSize);
                EXPECT_LE(shape.centerY + shape.outerRadius, IndicatorSize);
                EXPECT_GT(shape.opacity, 0);
                EXPECT_LE(shape.opacity, 1);
            }
        }
    }
    // It moves.
    const auto first = IndicatorFrame(ActivityIndicatorType::MomentumDots, IndicatorSize, 0);
    const auto later = IndicatorFrame(ActivityIndicatorType::MomentumDots, IndicatorSize, 400);
    EXPECT_NE(first[0].centerX, later[0].centerX);
}

TEST(ActivityIndicator, BlendsTheIndicatorColourOverTheBackground) {
    EXPECT_EQ(BlendColor(0xCC6600, ActivityIndicatorColor::White, 1), 0xFFFFFFu);
    EXPECT_EQ(BlendColor(0xCC6600, ActivityIndicatorColor::Black, 1), 0x000000u);
    EXPECT_EQ(BlendColor(0xCC6600, ActivityIndicatorColor::White, 0), 0xCC6600u);
    // Half of 255 is 127.5, which is expected to round up to 128, hexadecimal 80, in each channel.
    EXPECT_EQ(BlendColor(0x000000, ActivityIndicatorColor::White, 0.5), 0x808080u);
}

TEST(Colors, PlainColoursStayAsTheyAre) {
    EXPECT_EQ(ResolveColor(0x00336699), 0x336699u);
    EXPECT_EQ(ResolveColor(0), 0u);
    // The system's hot-track colour is a real colour, not the value's bits.
    EXPECT_NE(ResolveColor(-16777190), 0x00001Au);
}

} // namespace
} // namespace Vantrel::Platform
