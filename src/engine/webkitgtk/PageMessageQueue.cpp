#include "engine/webkitgtk/PageMessageQueue.hpp"

#include "engine/webkitgtk/PageScripts.hpp"

#include <utility>

namespace Vantrel::Engine::WebKitGtk {

namespace {

// Ahead of the posted work of the runtime (G_PRIORITY_DEFAULT): answers
// produced in one turn leave together in the very next one, before the
// calls that have arrived meanwhile are dispatched.
constexpr int FlushPriority = G_PRIORITY_HIGH;

} // namespace

PageMessageQueue::PageMessageQueue(WebKitWebView* view, std::string dispatcherName)
    : view_(view), dispatcherName_(std::move(dispatcherName)) {}

void PageMessageQueue::Post(std::string json) {
    waiting_.push_back(std::move(json));
    if (!flush_) {
        flush_.reset(g_idle_source_new());
        g_source_set_priority(flush_.get(), FlushPriority);
        g_source_set_callback(flush_.get(), OnTurnOver, this, nullptr);
        g_source_attach(flush_.get(), nullptr);
    }
}

void PageMessageQueue::Flush() {
    flush_.reset();
    if (waiting_.empty()) {
        return;
    }
    const std::string script = PageScripts::DispatchMessagesScript(dispatcherName_, waiting_);
    waiting_.clear();
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PageMessageQueue::Discard() {
    flush_.reset();
    waiting_.clear();
}

gboolean PageMessageQueue::OnTurnOver(gpointer data) {
    static_cast<PageMessageQueue*>(data)->Flush();
    return G_SOURCE_REMOVE;
}

} // namespace Vantrel::Engine::WebKitGtk
