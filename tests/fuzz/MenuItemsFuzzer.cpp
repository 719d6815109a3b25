// The menu items a page sends: any bytes as the items text of a set-items
// call, then an update of an item the text may have made.

#include "../unit/bridge/BridgeTestHost.hpp"
#include "bridge/BridgeContext.hpp"
#include "bridge/CallMessage.hpp"
#include "bridge/MenuItems.hpp"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Vantrel;
    using namespace Vantrel::Bridge;
    const std::string items(reinterpret_cast<const char*>(data), size);
    // Images are looked up in the archive (none) and on disk, as for a page.
    Bridge::Testing::RecordingHost host;
    Bridge::Testing::TestStartup startup;
    TBridgeContext context = startup.ContextOver(host);
    std::size_t shown = 0;
    const TMenuTarget target{TMenuKind::MainMenu, context.MainMenuItems,
                             [&shown](const Platform::TMenu& menu) {
                                 shown += menu.Root.Items.size();
                                 return Platform::Result<void>();
                             }};
    TCallMessage set{0, "set", {{"items", items}}};
    try {
        SetMenuItems(context, set, target);
    } catch (const std::exception&) {
        // A refusal the dispatcher answers with the error's message.
    }
    for (const char* id : {"1", "0", "-1", "2147483647"}) {
        TCallMessage update{0, "update", {{"id", id}, {"caption", "c"}, {"enabled", "false"}}};
        try {
            UpdateMenuItem(context, update, target);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
