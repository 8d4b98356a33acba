// The games that a DAT lists, copied into a new DAT: each chosen file is read
// a second time and its chosen games are written back from the parser's
// events, so nothing of them is lost and nothing needs to be kept in memory
// between the two reads.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "dat/clrmamepro.h"
#include "dat/dat_builder.h"
#include "dat/datafile.h"
#include "dat/xml_reader.h"

namespace tarvik::dat {

namespace {

// Escapes text for an attribute value or element content. Tabs and line ends
// are written as references so that a value reads back exactly as it was.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    // Inside an attribute a reader turns tabs and line ends into spaces, so they are written as
    // references there; in element content they survive as they are. A carriage return is
    // referenced in both places, since a reader would otherwise turn it into a line feed. A double
    // quote needs escaping only inside an attribute, which this file always delimits with '"'.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += attribute ? "&quot;" : "\"";
                break;
            case '\t':
                out += attribute ? "&#9;" : "\t";
                break;
            case '\n':
                out += attribute ? "&#10;" : "\n";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
}

// An identifier of the document type in quotes: a public one never holds
// '"'; a system one may, when it was quoted with "'".
std::string Literal(std::string_view id) {
    // For example, the id a"b has a double quote, so it is written as 'a"b'.
    const char quote = id.find('"') == std::string_view::npos ? '"' : '\'';
    return quote + std::string(id) + quote;
}

// Both writers refuse with this text. WriteDatSubset and WriteGamesAsXml put the stream's name in
// front of it.
constexpr std::string_view kChanged = "has changed since it was loaded; nothing written";

// Copies the chosen game elements of a Logiqx XML DAT into a shared output as the reader reports
// them. Only the first selection's writer (first_) writes the document type, the root start tag
// and the header, so that several files merge under one root. The root's end tag is left to
// WriteDatSubset. depth_ counts open elements: the root is at 0, the header and games at 1, and
// their children deeper.
class SubsetWriter : public XmlReader {
  public:
    SubsetWriter(std::string& out, const GameSelection& selection, bool first)
        : XmlReader(/*wantsText=*/true),
          out_(out),
          ordinals_(selection.ordinals),
          names_(selection.names),
          first_(first) {}

    const std::string& rootName() const { return rootName_; }
    std::size_t copied() const { return copied_; }

  private:
    void OnDoctype(const char* name, const char* systemId, const char* publicId) override {
        if (!first_) {
            return;
        }
        out_ += "<!DOCTYPE ";
        out_ += name;
        // Without a system id, no external id is written even if a public id was given. With both,
        // the output reads <!DOCTYPE datafile PUBLIC "p" "s">.
        if (systemId != nullptr) {
            out_ += publicId != nullptr ? " PUBLIC " + Literal(publicId) : std::string(" SYSTEM");
            out_ += " " + Literal(systemId);
        }
        out_ += ">\n";
    }

    void OnStart(const char* name, const char** attributes) override {
        // The root's start tag is closed at once because the games follow inside it. Its name is
        // kept so that the closing tag matches.
        if (depth_ == 0) {
            rootName_ = name;
            if (first_) {
                WriteStart(name, attributes);
                CloseStart();
            }
        } else if (depth_ == 1) {
            bool chosen = false;
            if (std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0) {
                // ordinal_ counts every game or machine element, chosen or not, starting at 0, so
                // it matches Game::ordinal from loading. The k-th chosen game must carry
                // names_[k]. With names {"A","B"}, a second chosen game now named "C", or any
                // third chosen game, stops reading with kChanged.
                chosen = std::binary_search(ordinals_.begin(), ordinals_.end(), ordinal_++);
                if (chosen && !names_.empty() &&
                    (copied_ >= names_.size() || !NameIs(attributes, names_[copied_]))) {
                    return Stop(std::string(kChanged));
                }
                copied_ += chosen ? 1 : 0;
            } else if (std::strcmp(name, "header") == 0) {
                // Only the first header element of the first file is copied. Later headers, and
                // any other element at this depth, are dropped.
                chosen = first_ && !headerDone_;
                headerDone_ = true;
            }
            if (chosen) {
                copying_ = true;
                // Each copied top-level element starts on its own line, indented by one tab.
                out_ += "\n\t";
                WriteStart(name, attributes);
            }
        } else if (copying_) {
            // This is a child of a copied element. Its parent's start tag now has content, so it
            // is closed before the child's tag opens.
            CloseStart();
            WriteStart(name, attributes);
        }
        ++depth_;
    }

    void OnEnd(const char* name) override {
        // depth_ is decremented first so that it equals the ending element's own depth. The root's
        // end (depth 0) is written by WriteDatSubset instead.
        --depth_;
        if (!copying_ || depth_ == 0) {
            return;
        }
        // An element that got no child and no text ends its still-open start tag, so <rom
        // name="a"/> stays a single tag.
        if (startOpen_) {
            out_ += "/>";
            startOpen_ = false;
        } else {
            out_ += "</";
            out_ += name;
            out_ += '>';
        }
        // The end of a depth 1 element ends the copy of that game or header.
        if (depth_ == 1) {
            copying_ = false;
        }
    }

    void OnText(std::string_view text) override {
        // Only text inside a copied element is written. White space between games arrives while
        // copying_ is false, so the writer's own line breaks stand in for it.
        if (copying_ && depth_ > 1) {
            CloseStart();
            AppendEscaped(out_, text, false);
        }
    }

    // The name the loader gives a game: its first non-empty "name" attribute.
    static bool NameIs(const char** attributes, const std::string& expected) {
        // attributes holds name/value pairs ending in a null name. Empty names are passed over,
        // and an element with no usable name never matches, so it is refused.
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            if (std::strcmp(a[0], "name") == 0 && a[1][0] != '\0') {
                return expected == a[1];
            }
        }
        return false;
    }

    // The tag is left open (startOpen_) until OnStart, OnText or OnEnd shows whether the element
    // has content.
    void WriteStart(const char* name, const char** attributes) {
        out_ += '<';
        out_ += name;
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            out_ += ' ';
            out_ += a[0];
            out_ += "=\"";
            AppendEscaped(out_, a[1], true);
            out_ += '"';
        }
        startOpen_ = true;
    }

    // A start tag stays open until its element turns out to have content.
    void CloseStart() {
        if (startOpen_) {
            out_ += '>';
            startOpen_ = false;
        }
    }

    std::string& out_;
    const std::vector<std::uint32_t>& ordinals_;
    const std::vector<std::string>& names_;
    bool first_;
    // The number of chosen games met so far; it also indexes names_.
    std::size_t copied_ = 0;
    int depth_ = 0;
    std::uint32_t ordinal_ = 0;
    bool copying_ = false;
    bool startOpen_ = false;
    bool headerDone_ = false;
    std::string rootName_;
};

// ---- clrmamepro games as Logiqx XML ------------------------------------------

// Text from a clrmamepro DAT as XML allows it: valid UTF-8 is kept, each byte
// of an invalid sequence and each control character XML cannot hold becomes
// U+FFFD, then the text is escaped.
void AppendXmlText(std::string& out, std::string_view text, bool attribute) {
    // For example, C3 A9 gives length 2 and point (0x03<<6)|0x29 = 0xE9, which is at least 0x80,
    // so both bytes are kept. A byte 0x01 becomes U+FFFD, while tab, line feed and carriage return
    // are kept.
    std::string clean;
    clean.reserve(text.size());
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                clean += kReplacement;
            } else {
                clean += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The length of the sequence and the smallest code point it may hold.
        std::size_t length = 0;
        std::uint32_t point = 0;
        std::uint32_t least = 0;
        // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF match no branch and leave length 0, so they are
        // invalid on their own.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2, point = c & 0x1Fu, least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, point = c & 0x0Fu, least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, point = c & 0x07u, least = 0x10000;
        }
        // A sequence cut off by the end of the text is invalid.
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0u) == 0x80u;
            point = (point << 6) | (next & 0x3Fu);
        }
        // Over-long forms, surrogates, beyond U+10FFFF and the two non-characters XML forbids.
        valid = valid && point >= least && point <= 0x10FFFF &&
                (point < 0xD800 || point > 0xDFFF) && point != 0xFFFE && point != 0xFFFF;
        // On failure only the lead byte is replaced and the scan moves one byte on. Its
        // continuation bytes then start no sequence and are replaced too. E0 80 80 (point 0, below
        // 0x800) becomes three U+FFFD, and F4 90 80 80 (point 0x110000) becomes four.
        if (valid) {
            clean.append(text.substr(i, length));
            i += length;
        } else {
            clean += kReplacement;
            ++i;
        }
    }
    // Escaping comes after cleaning, so a kept carriage return is written as &#13;.
    AppendEscaped(out, clean, attribute);
}

// A key that can stand as an element or attribute name as it is.
bool IsXmlName(std::string_view key) {
    // Only ASCII letters or '_' may begin a name, and ':' is never allowed. "2nd" and "a:b" are
    // refused, "forcemerging" is accepted.
    if (key.empty() || !(std::isalpha(static_cast<unsigned char>(key[0])) || key[0] == '_')) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// Each key once, with its first non-empty value (as the loader reads them).
KeyValues FirstValues(const KeyValues& pairs) {
    // Keys stay in the order they first appear. [(name,""),(name,"x"),(name,"y")] gives
    // [(name,"x")].
    KeyValues first;
    for (const auto& pair : pairs) {
        auto it = std::find_if(first.begin(), first.end(),
                               [&](const auto& kept) { return kept.first == pair.first; });
        if (it == first.end()) {
            first.push_back(pair);
        } else if (it->second.empty()) {
            it->second = pair.second;
        }
    }
    return first;
}

void AppendAttributes(std::string& out, const KeyValues& attributes) {
    for (const auto& [key, value] : attributes) {
        out += ' ';
        out += key;
        out += "=\"";
        AppendXmlText(out, value, true);
        out += '"';
    }
}

void AppendElement(std::string& out, std::string_view indent, std::string_view name,
                   std::string_view text) {
    out += indent;
    out += '<';
    out += name;
    out += '>';
    AppendXmlText(out, text, false);
    out += "</";
    out += name;
    out += ">\n";
}

// The attributes of a game element; its other keys become child elements.
bool IsGameAttribute(std::string_view key) {
    // Keys in this list become attributes of the game element. WriteGame turns any other key into
    // a child element.
    for (const std::string_view name : {"name", "sourcefile", "isbios", "cloneof", "romof",
                                        "sampleof", "board", "rebuildto", "id", "cloneofid"}) {
        if (key == name) {
            return true;
        }
    }
    return false;
}

// Reads a clrmamepro DAT a second time through the reader's block and value events. It collects
// the first clrmamepro header block and turns each chosen game into Logiqx XML as soon as the
// game's block ends. Document then joins the header and the games after Run has finished.
class ClrMameProToXml : public ClrMameProReader {
  public:
    ClrMameProToXml(ByteSource& source, const std::vector<std::uint32_t>& ordinals,
                    const std::vector<std::string>& names)
        : ClrMameProReader(source), ordinals_(ordinals), names_(names) {}

    // The whole DAT once read.
    Expected<std::string> Document() const {
        // Refused if a chosen game's name differed, or if fewer chosen games were found than asked
        // for. With ordinals {3,9} and a file that now holds 8 games, copied_ is 1.
        if (changed_ || copied_ != ordinals_.size()) {
            return Problem{std::string(kChanged)};
        }
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
            "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
            "<datafile>\n\t<header>\n";
        // Header fields are written in this fixed order, whatever their order in the file. Absent
        // keys are omitted, and keys other than these and the four settings below are dropped.
        const KeyValues header = FirstValues(header_);
        for (const std::string_view element : {"name", "description", "category", "version", "date",
                                               "author", "email", "homepage", "url", "comment"}) {
            auto it = std::find_if(header.begin(), header.end(),
                                   [&](const auto& kv) { return kv.first == element; });
            if (it != header.end()) {
                AppendElement(out, "\t\t", element, it->second);
            }
        }
        KeyValues settings;
        for (const auto& kv : header) {
            if (kv.first == "header" || kv.first == "forcemerging" || kv.first == "forcenodump" ||
                kv.first == "forcepacking") {
                settings.push_back(kv);
            }
        }
        if (!settings.empty()) {
            out += "\t\t<clrmamepro";
            AppendAttributes(out, settings);
            out += "/>\n";
        }
        out += "\t</header>\n";
        out += games_;
        out += "</datafile>\n";
        return out;
    }

  private:
    struct Block {
        std::string key;
        KeyValues values;
    };

    void OnBlock(std::string_view key, std::uint64_t /*line*/, int depth) override {
        if (depth == 0) {
            if (IsGameBlock(key)) {
                // Every top-level game block is counted, as in SubsetWriter. game_ and blocks_ are
                // reset for every game, so they only ever hold the current one.
                chosen_ = std::binary_search(ordinals_.begin(), ordinals_.end(), ordinal_++);
                game_ = Block{std::string(key), {}};
                blocks_.clear();
            } else if (key == "clrmamepro" && !headerSeen_) {
                headerSeen_ = inHeader_ = true;
            }
        } else if (chosen_) {
            // A nested block of a chosen game, such as rom ( ... ), is collected in order.
            blocks_.push_back(Block{std::string(key), {}});
            inBlock_ = true;
        }
    }

    void OnValue(std::string_view key, std::string_view value, std::uint64_t /*line*/,
                 int depth) override {
        // Depth-1 values go to the header or to the chosen game itself. Deeper values of a chosen
        // game go to its most recent nested block. Everything else is ignored.
        if (depth == 1 && inHeader_) {
            header_.emplace_back(key, value);
        } else if (chosen_ && depth == 1) {
            game_.values.emplace_back(key, value);
        } else if (chosen_ && inBlock_) {
            blocks_.back().values.emplace_back(key, value);
        }
    }

    // Depth 1 ends a nested block. A top-level end closes either the header or a chosen game,
    // which is written out right away. The end of an unchosen game does nothing.
    void OnBlockEnd(int depth) override {
        if (depth == 1) {
            inBlock_ = false;
        } else if (inHeader_) {
            inHeader_ = false;
        } else if (chosen_) {
            chosen_ = false;
            WriteGame();
        }
    }

    void WriteGame() {
        // Duplicate game attributes collapse to one value. Child elements keep every repeat, and a
        // key that is not an XML name, or a plain rom value, is dropped.
        KeyValues attributes;
        KeyValues children;
        for (const auto& kv : game_.values) {
            if (IsGameAttribute(kv.first)) {
                attributes.push_back(kv);
            } else if (IsXmlName(kv.first) && kv.first != "rom") {
                children.push_back(kv);
            }
        }
        attributes = FirstValues(attributes);
        const auto name = std::find_if(attributes.begin(), attributes.end(),
                                       [](const auto& kv) { return kv.first == "name"; });
        const std::string gameName = name == attributes.end() ? std::string() : name->second;
        // The same name check as SubsetWriter. Finish is called, and changed_ makes Document
        // refuse the whole DAT.
        if (!names_.empty() && (copied_ >= names_.size() || names_[copied_] != gameName)) {
            changed_ = true;
            return Finish();
        }
        ++copied_;
        // A machine block stays a machine element; any other game block becomes game.
        const std::string element = game_.key == "machine" ? "machine" : "game";
        games_ += "\t<" + element;
        AppendAttributes(games_, attributes);
        games_ += ">\n";
        for (const auto& [key, value] : children) {
            AppendElement(games_, "\t\t", key, value);
        }
        // Each nested block becomes one empty element, in file order. Blocks whose key is not an
        // XML name are skipped.
        for (const auto& block : blocks_) {
            if (!IsXmlName(block.key)) {
                continue;
            }
            KeyValues values = FirstValues(block.values);
            if (block.key == "rom") {
                // The XML has one status for what clrmamepro says in two keys.
                std::string status, flags;
                // FirstValues has left each key once, so at most one status and one flags value
                // are taken out here.
                std::erase_if(values, [&](const auto& kv) {
                    if (kv.first == "status" || kv.first == "flags") {
                        (kv.first == "status" ? status : flags) = kv.second;
                        return true;
                    }
                    return false;
                });
                // A status attribute is added only when CombinedStatus gives a non-empty result.
                if (const std::string combined = CombinedStatus(status, flags); !combined.empty()) {
                    values.emplace_back("status", combined);
                }
            }
            // Attributes whose names XML cannot hold are dropped.
            std::erase_if(values, [](const auto& kv) { return !IsXmlName(kv.first); });
            games_ += "\t\t<" + block.key;
            AppendAttributes(games_, values);
            games_ += "/>\n";
        }
        games_ += "\t</" + element + ">\n";
    }

    const std::vector<std::uint32_t>& ordinals_;
    const std::vector<std::string>& names_;
    std::uint32_t ordinal_ = 0;
    std::size_t copied_ = 0;
    bool chosen_ = false;
    bool inBlock_ = false;
    bool headerSeen_ = false;
    bool inHeader_ = false;
    Block game_;
    std::vector<Block> blocks_;
    KeyValues header_;
    std::string games_;
    bool changed_ = false;
};

}  // namespace

// Every selection's writer appends to the same out, in selection order. Only the first writes the
// declaration's companions: doctype, root tag and header. Any failure returns a Problem, and the
// partial output is discarded.
Expected<std::string> WriteDatSubset(const std::vector<GameSelection>& selections) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::string root = "datafile";
    for (std::size_t i = 0; i < selections.size(); ++i) {
        const GameSelection& selection = selections[i];
        // An empty member leaves OpenDat(path) to pick the zip's DAT member.
        auto stream = selection.member.empty()
                          ? OpenDat(selection.path)
                          : OpenDat(DatLocation{selection.path, selection.member});
        if (!stream) {
            return std::move(stream).error();
        }
        const bool first = i == 0;
        SubsetWriter writer(out, selection, first);
        // Reader errors keep their line and get the stream's name in front.
        if (auto parsed = writer.Run(*stream->bytes); !parsed) {
            return Problem{stream->name + ": " + parsed.error().text, parsed.error().line};
        }
        // Fewer chosen games found than ordinals given means the file has shrunk. This is checked
        // only when names were given.
        if (!selection.names.empty() && writer.copied() != selection.ordinals.size()) {
            return Problem{stream->name + ": " + std::string(kChanged)};
        }
        // The closing tag matches the first file's root; "datafile" is used only when there is no
        // selection.
        if (first) {
            root = writer.rootName();
        }
    }
    out += "\n</" + root + ">\n";
    return out;
}

Expected<std::string> WriteGamesAsXml(const Datafile& dat,
                                      const std::vector<std::uint32_t>& games) {
    GameSelection selection{dat.location.path, {}, dat.location.member, {}};
    // Indexes are sorted and duplicates removed: {5,2,5} becomes {2,5}.
    std::vector<std::uint32_t> chosen = games;
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    for (const auto g : chosen) {
        // An index out of range is refused before any file is opened.
        if (g >= dat.games.size()) {
            return Problem{"no such game"};
        }
        // Games are kept in the file's order, so their ordinals ascend with them.
        selection.ordinals.push_back(dat.games[g].ordinal);
        selection.names.push_back(dat.games[g].name);
    }
    // XML DATs are copied whole. Only clrmamepro DATs are converted below.
    if (dat.format == DatFormat::LogiqxXml) {
        return WriteDatSubset({selection});
    }
    auto stream = OpenDat(dat.location);
    if (!stream) {
        return std::move(stream).error();
    }
    // The writer reads from stream's bytes, and stream stays alive until the writer is done.
    ClrMameProToXml writer(*stream->bytes, selection.ordinals, selection.names);
    if (auto read = writer.Run(); !read) {
        return Problem{stream->name + ": " + read.error().text, read.error().line};
    }
    auto document = writer.Document();
    if (!document) {
        // Errors from Document carry no line, since they describe the whole file.
        return Problem{stream->name + ": " + document.error().text};
    }
    return document;
}

}  // namespace tarvik::dat
