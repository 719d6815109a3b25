/*
 * Reads the system's MIME table into pairs of extension and type, both in lower case. When the
 * file cannot be opened, the read loop does not run and the list is empty.
 */
#include "platform/MimeRegistry.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Vantrel::Platform {

namespace {

std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        // Only ASCII letters change, whatever the locale; other bytes pass through.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return text;
}

} // namespace

std::vector<MimeTypeEntry> LoadRegisteredMimeTypes() {
    std::vector<MimeTypeEntry> entries;
    std::ifstream file("/etc/mime.types");
    std::string line;
    while (std::getline(file, line)) {
        const auto comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        std::istringstream words(line);
        std::string type;
        if (!(words >> type)) {
            continue;
        }
        type = LowerCase(type);
        std::string extension;
        while (words >> extension) {
            // A line "image/jpeg jpeg jpg" gives two entries, .jpeg and .jpg; a type without
            // extensions gives none.
            entries.emplace_back("." + LowerCase(extension), type);
        }
    }
    return entries;
}

} // namespace Vantrel::Platform
