/*
 * Checks that the table of bridge functions and the script given to pages describe the same
 * functions. ReadPageObject pulls names, ids and argument forms out of the embedded script with
 * regular expressions, without running it. One test then goes from table to script and the other
 * from script to table, so a function added on one side alone makes a test fail.
 */
#include "bridge/FunctionTable.hpp"
#include "platform/EmbeddedResources.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <string>

namespace Vantrel::Bridge {
namespace {

struct PageFunction {
    std::int32_t Id;
    TArgumentForm Arguments;
};

// The page object's functions as the runtime carries it, by script name:
// the namespaced ones built by withArgs/withoutArgs, and the two of vtl
// itself that call this.call with an empty object.
std::map<std::string, PageFunction> ReadPageObject() {
    const std::optional<std::string> script =
        Platform::LoadEmbeddedResource("VTL_EXTERNAL_JAVASCRIPT");
    EXPECT_TRUE(script.has_value());
    std::map<std::string, PageFunction> functions;
    if (!script) {
        return functions;
    }
    // Matches an object with no braces inside, so one that holds other objects is passed over.
    // From `ns: { f: withArgs(7) }` the loops below store "vtl.ns.f" with id 7 and the Object
    // form.
    const std::regex block(R"((\w+): \{([^{}]*)\})");
    const std::regex member(R"((\w+): (withArgs|withoutArgs)\((\d+)\))");
    std::size_t members = 0;
    for (std::sregex_iterator b(script->begin(), script->end(), block), end; b != end; ++b) {
        // The inner loop's matches point into this string, so it has to outlive that loop.
        const std::string body = (*b)[2];
        for (std::sregex_iterator m(body.begin(), body.end(), member); m != end; ++m) {
            const std::string name = "vtl." + (*b)[1].str() + "." + (*m)[1].str();
            functions[name] = {std::stoi((*m)[3]),
                               (*m)[2] == "withArgs" ? TArgumentForm::Object : TArgumentForm::None};
            // Counts matches, not map entries, since a name read twice would overwrite its entry.
            ++members;
        }
    }
    const std::regex own(R"((\w+): function \(\) \{\s*return this\.call\((\d+), \{\}\);)");
    for (std::sregex_iterator m(script->begin(), script->end(), own), end; m != end; ++m) {
        functions["vtl." + (*m)[1].str()] = {std::stoi((*m)[2]), TArgumentForm::None};
    }
    // Every namespaced function must have been read, or the check below
    // would pass over the ones the expressions missed.
    const std::regex anyMember(R"(with(out)?Args\(\d+\))");
    EXPECT_EQ(members, static_cast<std::size_t>(std::distance(
                           std::sregex_iterator(script->begin(), script->end(), anyMember),
                           std::sregex_iterator())));
    return functions;
}

TEST(PageObjectTable, EveryTableRowIsThePageObjectsFunction) {
    const std::map<std::string, PageFunction> page = ReadPageObject();
    for (const TBridgeFunction& function : BridgeFunctions()) {
        const auto found = page.find(std::string(function.ScriptName));
        ASSERT_NE(found, page.end()) << function.ScriptName;
        EXPECT_EQ(found->second.Id, function.Id) << function.ScriptName;
        EXPECT_EQ(found->second.Arguments, function.Arguments) << function.ScriptName;
    }
}

// The sizes matter besides the ids: two script functions sharing one id would both be found in the
// table, and only the count would give them away.
TEST(PageObjectTable, EveryPageObjectFunctionIsInTheTable) {
    const std::map<std::string, PageFunction> page = ReadPageObject();
    EXPECT_EQ(page.size(), BridgeFunctions().size());
    for (const auto& [name, function] : page) {
        EXPECT_NE(FindBridgeFunction(BridgeFunctions(), function.Id), nullptr)
            << name << " " << function.Id;
    }
}

} // namespace
} // namespace Vantrel::Bridge
