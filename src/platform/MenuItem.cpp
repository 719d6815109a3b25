#include "platform/MenuItem.hpp"

namespace Vantrel::Platform {

TMenuItem& TMenuItem::Add() {
    return *Items.emplace_back(std::make_unique<TMenuItem>());
}

std::vector<const TMenuItem*> ShownItems(const TMenuItem& parent) {
    std::vector<const TMenuItem*> shown;
    for (const std::unique_ptr<TMenuItem>& item : parent.Items) {
        if (item->IsSeparator() && (shown.empty() || shown.back()->IsSeparator())) {
            continue;
        }
        shown.push_back(item.get());
    }
    if (!shown.empty() && shown.back()->IsSeparator()) {
        shown.pop_back();
    }
    return shown;
}

std::string UnderlineMnemonics(std::string_view caption) {
    std::string text;
    text.reserve(caption.size() + 1);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '_') {
            text += "__";
        } else if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
            text += '&';
            ++i;
        } else if (c == '&' && i + 1 < caption.size()) {
            text += '_';
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace Vantrel::Platform
