#include "dat/xml_reader.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace tarvik::dat {

namespace {

constexpr int kChunk = 256 * 1024;

// The parser holds a tag whole until it ends (and reads it again with each
// block), so a tag that never ends would be held whole; no DAT runs this far
// without a '<'.
constexpr std::uint64_t kMaxWithoutTag = 4ull << 20;

XML_Parser P(void* parser) {
    return static_cast<XML_Parser>(parser);
}

bool IsPredefined(std::string_view name) {
    return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

// Where a document type names an outside subset, the parser drops
// references to undeclared entities from attribute values without a word
// (it reports them only in text). The raw start tag shows them: every '&' in
// a well-formed tag begins a reference.
std::optional<std::string> UndeclaredEntityInTag(XML_Parser p) {
    int offset = 0;
    int size = 0;
    const char* buffer = XML_GetInputContext(p, &offset, &size);
    const int count = XML_GetCurrentByteCount(p);
    if (buffer == nullptr || count <= 0 || offset < 0 || count > size - offset) {
        return std::nullopt;
    }
    const std::string_view tag(buffer + offset, static_cast<std::size_t>(count));
    for (auto at = tag.find('&'); at != std::string_view::npos; at = tag.find('&', at + 1)) {
        std::string name;
        for (std::size_t i = at + 1; i < tag.size() && tag[i] != ';' && name.size() < 64; ++i) {
            if (tag[i] != '\0') {  // UTF-16 input: the high bytes of ASCII characters
                name += tag[i];
            }
        }
        if (!name.empty() && name.front() != '#' && !IsPredefined(name)) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace

struct XmlReader::Callbacks {
    static XmlReader& Self(void* user) { return *static_cast<XmlReader*>(user); }

    static void Start(void* user, const XML_Char* name, const XML_Char** attributes) {
        XmlReader& self = Self(user);
        if (self.doctypeSeen_) {
            if (const auto entity = UndeclaredEntityInTag(P(self.parser_))) {
                return EntitySkipped(user, entity->c_str(), 0);
            }
        }
        self.OnStart(name, attributes);
    }
    static void End(void* user, const XML_Char* name) { Self(user).OnEnd(name); }
    static void Text(void* user, const XML_Char* text, int length) {
        Self(user).OnText(std::string_view(text, static_cast<std::size_t>(length)));
    }
    static void Doctype(void* user, const XML_Char* name, const XML_Char* systemId,
                        const XML_Char* publicId, int /*hasInternalSubset*/) {
        Self(user).doctypeSeen_ = true;
        Self(user).OnDoctype(name, systemId, publicId);
    }
    static void EntityDeclared(void* user, const XML_Char* name, int /*isParameter*/,
                               const XML_Char* /*value*/, int /*valueLength*/,
                               const XML_Char* /*base*/, const XML_Char* /*systemId*/,
                               const XML_Char* /*publicId*/, const XML_Char* /*notation*/) {
        Self(user).Stop(std::string("declares the entity \"") + name +
                        "\"; entities are never expanded, so the file is refused");
    }
    static void EntitySkipped(void* user, const XML_Char* name, int /*isParameter*/) {
        Self(user).Stop(std::string("uses the undeclared entity &") + name + ";");
    }
};

XmlReader::XmlReader(bool wantsText) : parser_(XML_ParserCreate(nullptr)) {
    if (parser_ == nullptr) {
        throw std::bad_alloc();
    }
    XML_Parser p = P(parser_);
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, Callbacks::Start, Callbacks::End);
    WantText(wantsText);
    XML_SetStartDoctypeDeclHandler(p, Callbacks::Doctype);
    XML_SetEntityDeclHandler(p, Callbacks::EntityDeclared);
    XML_SetSkippedEntityHandler(p, Callbacks::EntitySkipped);
    // No external DTD or parameter entity is ever read (no handler for them is set either).
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlReader::~XmlReader() {
    XML_ParserFree(P(parser_));
}

std::uint64_t XmlReader::Line() const {
    return static_cast<std::uint64_t>(XML_GetCurrentLineNumber(P(parser_)));
}

void XmlReader::Stop(std::string text) {
    if (!stopped_ && !finished_) {
        stopped_ = Problem{std::move(text), Line()};
        XML_StopParser(P(parser_), XML_FALSE);
    }
}

void XmlReader::Finish() {
    if (!stopped_ && !finished_) {
        finished_ = true;
        XML_StopParser(P(parser_), XML_FALSE);
    }
}

void XmlReader::WantText(bool wanted) {
    XML_SetCharacterDataHandler(P(parser_), wanted ? Callbacks::Text : nullptr);
}

Expected<Done> XmlReader::Run(ByteSource& source) {
    XML_Parser p = P(parser_);
    std::uint64_t lines = 0;       // line ends before this block
    std::uint64_t tagLine = 1;     // the line of the last '<'
    std::uint64_t withoutTag = 0;  // bytes since the last '<'
    for (;;) {
        void* buffer = XML_GetBuffer(p, kChunk);
        if (buffer == nullptr) {
            return Problem{"could not be parsed (out of memory)"};
        }
        auto n = source.Read(
            std::span<std::uint8_t>(static_cast<std::uint8_t*>(buffer), std::size_t{kChunk}));
        if (!n) {
            return n.error();
        }
        const char* bytes = static_cast<const char*>(buffer);
        const auto* lastTag = static_cast<const char*>(::memrchr(bytes, '<', *n));
        if (lastTag != nullptr) {
            tagLine = lines + static_cast<std::uint64_t>(std::count(bytes, lastTag, '\n')) + 1;
            withoutTag = static_cast<std::uint64_t>(bytes + *n - lastTag - 1);
        } else {
            withoutTag += *n;
        }
        if (withoutTag > kMaxWithoutTag) {
            return Problem{"more than " + std::to_string(kMaxWithoutTag) +
                               " bytes without a \"<\"; no DAT holds such a stretch",
                           tagLine};
        }
        lines += static_cast<std::uint64_t>(std::count(bytes, bytes + *n, '\n'));
        const bool last = *n == 0;
        if (XML_ParseBuffer(p, static_cast<int>(*n), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            if (stopped_) {
                return *stopped_;
            }
            if (finished_) {
                return Done{};
            }
            // The parser's own words, without its "not well-formed" where it has one.
            std::string_view why = XML_ErrorString(XML_GetErrorCode(p));
            constexpr std::string_view kPrefix = "not well-formed (";
            if (why.starts_with(kPrefix) && why.ends_with(")")) {
                why = why.substr(kPrefix.size(), why.size() - kPrefix.size() - 1);
            }
            return Problem{"is not well-formed XML (" + std::string(why) + ")",
                           static_cast<std::uint64_t>(XML_GetErrorLineNumber(p))};
        }
        if (stopped_) {
            return *stopped_;
        }
        if (last || finished_) {
            return Done{};
        }
    }
}

}  // namespace tarvik::dat
