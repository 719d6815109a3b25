/*
 * Builds the list of items a menu displays from its tree, and converts captions to the underscore
 * form. ShownItems first drops surplus separators, then gathers the access keys already marked,
 * and only then assigns keys to the remaining captions. The changes go into the returned copies,
 * so the tree keeps its own captions.
 */
#include "platform/MenuItem.hpp"

#include <cctype>

namespace Vantrel::Platform {

// Each item is allocated separately, so the returned reference stays valid when Items grows.
TMenuItem& TMenuItem::Add() {
    return *Items.emplace_back(std::make_unique<TMenuItem>());
}

namespace {

// The character after a single "&", or 0 when the caption marks none.
char AccessKey(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') {
                return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
            }
            // Skips the second half of "&&", so that "&&x" is not read as marking x.
            ++i;
        }
    }
    return 0;
}

// Expects a caption without a key. With "s" taken, "Save" becomes "S&ave" and `taken` grows to
// "sa"; a caption with no free letter or digit comes back unchanged.
std::string WithAutomaticAccessKey(const std::string& caption, std::string& taken) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const auto c = static_cast<unsigned char>(caption[i]);
        if (c == '&') {
            ++i; // a literal "&&"
            continue;
        }
        const char key = static_cast<char>(std::tolower(c));
        if (std::isalnum(c) && c < 0x80 && taken.find(key) == std::string::npos) {
            taken += key;
            return caption.substr(0, i) + "&" + caption.substr(i);
        }
    }
    return caption;
}

} // namespace

std::vector<TShownItem> ShownItems(const TMenuItem& parent) {
    std::vector<TShownItem> shown;
    for (const std::unique_ptr<TMenuItem>& item : parent.Items) {
        if (item->IsSeparator() && (shown.empty() || shown.back().Item->IsSeparator())) {
            continue;
        }
        shown.push_back({item.get(), item->Caption});
    }
    // One removal is enough, as the loop never leaves two separators in a row.
    if (!shown.empty() && shown.back().Item->IsSeparator()) {
        shown.pop_back();
    }
    // Marked keys are collected from all items first, so an automatic key cannot claim one that a
    // later sibling marks.
    std::string taken;
    for (const TShownItem& item : shown) {
        if (const char key = AccessKey(item.Caption); key != 0) {
            taken += key;
        }
    }
    for (TShownItem& item : shown) {
        if (!item.Item->IsSeparator() && AccessKey(item.Caption) == 0) {
            item.Caption = WithAutomaticAccessKey(item.Caption, taken);
        }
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
            // "S&ave_as" gives "S_ave__as"; an "&" at the very end falls through and stays
            // literal.
            text += '_';
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace Vantrel::Platform
