/*
 * Looks up built-in resources by name: a known script must come back with its expected text and no
 * NUL character, and an unknown name must fail.
 */
#include "platform/EmbeddedResources.hpp"

#include <gtest/gtest.h>

namespace Vantrel::Platform {
namespace {

TEST(EmbeddedResources, PageObjectScriptIsBuiltIn) {
    const auto script = LoadEmbeddedResource("VTL_EXTERNAL_JAVASCRIPT");
    ASSERT_TRUE(script);
    EXPECT_NE(script->find("window.vtl = {"), std::string::npos);
    EXPECT_EQ(script->find('\0'), std::string::npos);
    EXPECT_FALSE(LoadEmbeddedResource("NO_SUCH_RESOURCE"));
}

} // namespace
} // namespace Vantrel::Platform
