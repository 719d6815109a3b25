#include "bridge/CallMessage.hpp"

#include "bridge/BridgeArguments.hpp"

#include <utility>
#include <vector>

namespace Vantrel::Bridge {

std::optional<std::int32_t> ParseFunctionId(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > std::int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

namespace {

std::optional<unsigned> ReadHexUnit(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return value;
}

bool IsHighSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The JSON text with every lone surrogate replaced by U+FFFD, whether it is
// written as an escape ("\ud800" without its other half) or as the three
// bytes (ED A0 80 to ED BF BF) that such a text converts to; nullopt when
// there is none. Backslashes only occur in strings, so escapes are found by
// reading them in turn.
std::optional<std::string> ReplaceLoneSurrogates(std::string_view json) {
    std::string repaired;
    bool found = false;
    for (std::size_t at = 0; at < json.size();) {
        const auto byte = static_cast<unsigned char>(json[at]);
        if (byte == 0xED && at + 2 < json.size() &&
            (static_cast<unsigned char>(json[at + 1]) & 0xE0) == 0xA0) {
            repaired += "\xEF\xBF\xBD";
            found = true;
            at += 3;
            continue;
        }
        if (byte != '\\' || at + 1 >= json.size()) {
            repaired += json[at++];
            continue;
        }
        const auto unit = json[at + 1] == 'u' ? ReadHexUnit(json, at + 2) : std::nullopt;
        if (!unit || !IsSurrogate(*unit)) {
            repaired.append(json.substr(at, 2));
            at += 2;
            continue;
        }
        const auto next = at + 7 < json.size() && json[at + 6] == '\\' && json[at + 7] == 'u'
                              ? ReadHexUnit(json, at + 8)
                              : std::nullopt;
        if (IsHighSurrogate(*unit) && next && *next >= 0xDC00 && *next <= 0xDFFF) {
            repaired.append(json.substr(at, 12));
            at += 12;
            continue;
        }
        repaired += "\\uFFFD";
        found = true;
        at += 6;
    }
    return found ? std::optional(std::move(repaired)) : std::nullopt;
}

// Builds the document as the library's own parser does, but takes each
// string out of the reader's buffer instead of copying it: a call's text
// argument can be as large as the file a page writes, and a copy of it at
// the moment the buffer is at its largest is what set the peak of memory.
class TDocumentBuilder {
  public:
    explicit TDocumentBuilder(nlohmann::json& root) : root_(root) {}

    bool null() {
        Add(nullptr);
        return true;
    }
    bool boolean(bool value) {
        Add(value);
        return true;
    }
    bool number_integer(nlohmann::json::number_integer_t value) {
        Add(value);
        return true;
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t value) {
        Add(value);
        return true;
    }
    bool number_float(nlohmann::json::number_float_t value, const std::string&) {
        Add(value);
        return true;
    }
    bool string(std::string& value) {
        Add(std::move(value));
        return true;
    }
    bool binary(nlohmann::json::binary_t& value) {
        Add(nlohmann::json::binary(std::move(value)));
        return true;
    }
    bool start_object(std::size_t) {
        open_.push_back(&Add(nlohmann::json::object()));
        return true;
    }
    bool key(std::string& name) {
        key_ = std::move(name);
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        open_.push_back(&Add(nlohmann::json::array()));
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) {
        return false;
    }

  private:
    // Where the value went. A value's place stays put while it is open: an
    // array grows only once the element opened last is closed.
    nlohmann::json& Add(nlohmann::json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return root_;
        }
        nlohmann::json& parent = *open_.back();
        if (parent.is_object()) {
            return parent[key_] = std::move(value);
        }
        parent.push_back(std::move(value));
        return parent.back();
    }

    nlohmann::json& root_;
    std::vector<nlohmann::json*> open_;
    std::string key_;
};

// The document, or a discarded value when the text is not JSON.
nlohmann::json ParseDocument(std::string_view json) {
    nlohmann::json document;
    TDocumentBuilder builder(document);
    if (!nlohmann::json::sax_parse(json, &builder)) {
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return document;
}

} // namespace

std::optional<TCallMessage> ParseCallMessage(std::string_view json) {
    nlohmann::json document = ParseDocument(json);
    bool hasLoneSurrogate = false;
    if (document.is_discarded()) {
        if (const auto repaired = ReplaceLoneSurrogates(json)) {
            document = ParseDocument(*repaired);
            hasLoneSurrogate = true;
        }
    }
    if (document.is_discarded() || !document.is_object()) {
        return std::nullopt;
    }
    const auto id = document.find("id");
    const auto uuid = document.find("uuid");
    const auto data = document.find("data");
    if (id == document.end() || uuid == document.end() || data == document.end() ||
        !data->is_object()) {
        return std::nullopt;
    }
    try {
        TCallMessage call;
        const auto functionId = ParseFunctionId(JsonScalarText(*id, "id"));
        if (!functionId) {
            return std::nullopt;
        }
        call.Id = *functionId;
        call.Uuid = JsonScalarText(*uuid, "uuid");
        call.Data = std::move(*data);
        call.HasLoneSurrogate = hasLoneSurrogate;
        return call;
    } catch (const EArgumentError&) {
        return std::nullopt;
    }
}

} // namespace Vantrel::Bridge
