// The games that a DAT lists, copied into a new DAT: each chosen file is read
// a second time and its chosen game elements are written back from the
// parser's events, so nothing of them is lost and nothing needs to be kept in
// memory between the two reads.
#include <algorithm>
#include <cstring>

#include "dat/datafile.h"
#include "dat/xml_reader.h"

namespace tarvik::dat {

namespace {

// Escapes text for an attribute value or element content. Tabs and line ends
// are written as references so that a value reads back exactly as it was.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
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
    const char quote = id.find('"') == std::string_view::npos ? '"' : '\'';
    return quote + std::string(id) + quote;
}

class SubsetWriter : public XmlReader {
  public:
    SubsetWriter(std::string& out, const std::vector<std::uint32_t>& ordinals, bool first)
        : XmlReader(/*wantsText=*/true), out_(out), ordinals_(ordinals), first_(first) {}

    const std::string& rootName() const { return rootName_; }

  private:
    void OnDoctype(const char* name, const char* systemId, const char* publicId) override {
        if (!first_) {
            return;
        }
        out_ += "<!DOCTYPE ";
        out_ += name;
        if (systemId != nullptr) {
            out_ += publicId != nullptr ? " PUBLIC " + Literal(publicId) : std::string(" SYSTEM");
            out_ += " " + Literal(systemId);
        }
        out_ += ">\n";
    }

    void OnStart(const char* name, const char** attributes) override {
        if (depth_ == 0) {
            rootName_ = name;
            if (first_) {
                WriteStart(name, attributes);
                CloseStart();
            }
        } else if (depth_ == 1) {
            bool chosen = false;
            if (std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0) {
                chosen = std::binary_search(ordinals_.begin(), ordinals_.end(), ordinal_++);
            } else if (std::strcmp(name, "header") == 0) {
                chosen = first_ && !headerDone_;
                headerDone_ = true;
            }
            if (chosen) {
                copying_ = true;
                out_ += "\n\t";
                WriteStart(name, attributes);
            }
        } else if (copying_) {
            CloseStart();
            WriteStart(name, attributes);
        }
        ++depth_;
    }

    void OnEnd(const char* name) override {
        --depth_;
        if (!copying_ || depth_ == 0) {
            return;
        }
        if (startOpen_) {
            out_ += "/>";
            startOpen_ = false;
        } else {
            out_ += "</";
            out_ += name;
            out_ += '>';
        }
        if (depth_ == 1) {
            copying_ = false;
        }
    }

    void OnText(std::string_view text) override {
        if (copying_ && depth_ > 1) {
            CloseStart();
            AppendEscaped(out_, text, false);
        }
    }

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
    bool first_;
    int depth_ = 0;
    std::uint32_t ordinal_ = 0;
    bool copying_ = false;
    bool startOpen_ = false;
    bool headerDone_ = false;
    std::string rootName_;
};

}  // namespace

Expected<std::string> WriteDatSubset(const std::vector<GameSelection>& selections) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::string root = "datafile";
    for (std::size_t i = 0; i < selections.size(); ++i) {
        auto stream = OpenDat(selections[i].path);
        if (!stream) {
            return stream.error();
        }
        const bool first = i == 0;
        SubsetWriter writer(out, selections[i].ordinals, first);
        if (auto parsed = writer.Run(*stream->bytes); !parsed) {
            return Problem{stream->name + ": " + parsed.error().text, parsed.error().line};
        }
        if (first) {
            root = writer.rootName();
        }
    }
    out += "\n</" + root + ">\n";
    return out;
}

}  // namespace tarvik::dat
