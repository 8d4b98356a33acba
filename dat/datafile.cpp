/*
 * Reads a DAT from bytes into a Datafile, in either format. Parse first sniffs the opening bytes
 * to tell Logiqx XML from clrmamepro, and keeps those bytes in a PrefixedSource so the chosen
 * reader still sees the stream from its start. XmlLoader, or LoadClrMamePro, then reads the
 * stream; XmlLoader feeds a DatBuilder, which decides what is kept. OpenDat turns a path or an
 * archive member into a byte stream and holds the opened archive in that stream. A header-only
 * parse needs no game to succeed, which is what the system choice relies on.
 */
#include "dat/datafile.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dat/clrmamepro.h"
#include "dat/dat_builder.h"
#include "dat/xml_reader.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

// Either element name holds a game at depth 1.
bool IsGameElement(const char* name) {
    return std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0;
}

// The header field an element of <header> holds, or null.
std::string* HeaderField(DatHeader& header, std::string_view element) {
    // Returns a pointer into the header so text events can append to the field directly; an
    // unknown element gives null, and its text is ignored.
    if (element == "name") {
        return &header.name;
    }
    if (element == "description") {
        return &header.description;
    }
    if (element == "version") {
        return &header.version;
    }
    if (element == "author") {
        return &header.author;
    }
    if (element == "homepage") {
        return &header.homepage;
    }
    if (element == "url") {
        return &header.url;
    }
    if (element == "comment") {
        return &header.comment;
    }
    return nullptr;
}

// Keeps its own depth: the root element is depth 0, games and the header are at depth 1, and roms
// and header fields at depth 2. depth_ is raised after each start and lowered before each end, so
// both handlers see the element's own depth.
class XmlLoader : public XmlReader {
  public:
    XmlLoader(Datafile& dat, const WarningSink& warn, bool headerOnly)
        : builder_(dat, warn), header_(dat.header), headerOnly_(headerOnly) {}

  private:
    void OnStart(const char* name, const char** attributes) override {
        if (depth_ == 1 && IsGameElement(name)) {
            // In header-only mode the first game ends the read, so no game is ever built, and a
            // header placed after a game is not seen.
            if (headerOnly_) {
                return Finish();
            }
            StartGame(attributes);
        } else if (depth_ == 2 && builder_.inGame() && std::strcmp(name, "rom") == 0) {
            AddRom(attributes);
        } else if (depth_ == 1 && std::strcmp(name, "header") == 0 && !headerSeen_) {
            headerSeen_ = true;
            inHeader_ = true;
        } else if (depth_ == 2 && inHeader_) {
            StartHeaderField(name, attributes);
        }
        ++depth_;
    }

    void OnEnd(const char* /*name*/) override {
        --depth_;
        // A depth-1 element closing while a game is open ends that game. Elements nested deeper in
        // the game close at depth 2 or more and fall through every branch.
        if (depth_ == 1 && builder_.inGame()) {
            builder_.EndGame();
        } else if (depth_ == 2 && field_ != nullptr) {
            field_ = nullptr;
            WantText(false);
        } else if (depth_ == 1 && inHeader_) {
            inHeader_ = false;
            // Once the header is fully read, header-only mode needs nothing more.
            if (headerOnly_) {
                Finish();
            }
        }
    }

    // Text can arrive in pieces, so it is appended. StartHeaderField clears the field first, so a
    // repeated header element keeps only its last text.
    void OnText(std::string_view text) override {
        if (field_ != nullptr) {
            field_->append(text);
        }
    }

    void StartHeaderField(const char* name, const char** attributes) {
        // This element carries the skipper name in its "header" attribute rather than in text.
        // Attributes come as name and value pairs, ended by a null name.
        if (std::strcmp(name, "clrmamepro") == 0) {
            for (const char** a = attributes; a[0] != nullptr; a += 2) {
                if (std::strcmp(a[0], "header") == 0) {
                    header_.skipper = a[1];
                }
            }
            return;
        }
        field_ = HeaderField(header_, name);
        if (field_ != nullptr) {
            field_->clear();
            WantText(true);
        }
    }

    void StartGame(const char** attributes) {
        // Line() is where the game element starts; it is used for warnings about the game as a
        // whole.
        builder_.StartGame(Line());
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            if (std::strcmp(a[0], "name") == 0) {
                builder_.NameGame(a[1]);
            }
        }
    }

    void AddRom(const char** attributes) {
        RomFields rom;
        // Unknown attributes are ignored, and a repeated one keeps its last value. An attribute
        // that is absent stays an empty view, which the builder reads as not given.
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            const std::string_view key = a[0];
            if (key == "name") {
                rom.name = a[1];
            } else if (key == "size") {
                rom.size = a[1];
            } else if (key == "crc") {
                rom.crc = a[1];
            } else if (key == "md5") {
                rom.md5 = a[1];
            } else if (key == "sha1") {
                rom.sha1 = a[1];
            } else if (key == "sha256") {
                rom.sha256 = a[1];
            } else if (key == "status") {
                rom.status = a[1];
            }
        }
        builder_.AddRom(rom, Line());
    }

    DatBuilder builder_;
    DatHeader& header_;
    bool headerOnly_;
    int depth_ = 0;
    bool headerSeen_ = false;
    bool inHeader_ = false;
    std::string* field_ = nullptr;  // the header field whose text is being read
};

// Compares ASCII letters without regard to case, so ".DAT" and ".Xml" both count.
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// The bytes looked at to tell the format, then the rest of the source.
class PrefixedSource : public ByteSource {
  public:
    // Replays the sniffed bytes first, then reads on from the original source, which sniffing left
    // just past them. No single read mixes the two: a read that crosses the end of the prefix
    // returns short.
    PrefixedSource(std::vector<std::uint8_t> prefix, ByteSource& rest)
        : prefix_(std::move(prefix)), rest_(rest) {}
    Expected<std::size_t> Read(std::span<std::uint8_t> into) override {
        if (position_ < prefix_.size()) {
            const std::size_t n = std::min(into.size(), prefix_.size() - position_);
            std::copy_n(prefix_.begin() + static_cast<std::ptrdiff_t>(position_), n, into.begin());
            position_ += n;
            return n;
        }
        return rest_.Read(into);
    }
    // The prefix is part of the whole source, so the length is the source's own.
    std::uint64_t length() const override { return rest_.length(); }

  private:
    std::vector<std::uint8_t> prefix_;
    std::size_t position_ = 0;
    ByteSource& rest_;
};

// How much of a file is looked at to tell its format: a DAT starts with its
// first element or block long before this.
constexpr std::size_t kSniffLimit = 64 * 1024;

bool IsSpace(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool IsWordByte(std::uint8_t c) {
    return std::isalnum(c) != 0 || c == '_';
}

enum class Verdict { Xml, ClrMamePro, Neither, NeedMore };

// Looks at the first token after optional whitespace. "<" means XML; a word followed by "(", as in
// "clrmamepro (", means clrmamepro; anything else is Neither. When the bytes run out before a
// decision and more may follow, NeedMore asks for another block.
Verdict Judge(std::span<const std::uint8_t> bytes, bool complete) {
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return bytes[k]; };
    // UTF-16 is only ever XML.
    if (bytes.size() >= 2 &&
        ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
        return Verdict::Xml;
    }
    // A UTF-8 byte-order mark is stepped over.
    if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        i = 3;
    }
    while (i < bytes.size() && IsSpace(at(i))) {
        ++i;
    }
    if (i == bytes.size()) {
        return complete ? Verdict::Neither : Verdict::NeedMore;
    }
    // A zero byte before "<" catches big-endian UTF-16 XML that has no byte-order mark; the
    // little-endian form already starts with "<".
    if (at(i) == '<' || (at(i) == 0 && i + 1 < bytes.size() && at(i + 1) == '<')) {
        return Verdict::Xml;
    }
    if (!IsWordByte(at(i))) {
        return Verdict::Neither;
    }
    while (i < bytes.size() && IsWordByte(at(i))) {
        ++i;
    }
    while (i < bytes.size() && IsSpace(at(i))) {
        ++i;
    }
    if (i == bytes.size()) {
        return complete ? Verdict::Neither : Verdict::NeedMore;
    }
    // Only whitespace may come between the word and the parenthesis: "game (" passes, "game:("
    // does not.
    return at(i) == '(' ? Verdict::ClrMamePro : Verdict::Neither;
}

struct Sniffed {
    DatFormat format;
    std::unique_ptr<PrefixedSource> source;
};

Expected<Sniffed> Sniff(ByteSource& bytes) {
    std::vector<std::uint8_t> prefix;
    auto format = SniffDatFormat(bytes, prefix);
    if (!format) {
        return std::move(format).error();
    }
    // The prefix is moved into the source, so none of the sniffed bytes are lost to the reader.
    return Sniffed{*format, std::make_unique<PrefixedSource>(std::move(prefix), bytes)};
}

// The format decides the reader, and both readers write into the same Datafile. A full parse that
// keeps no game fails; a header-only parse keeps none by design, so the check is skipped for it.
Expected<Datafile> Parse(ByteSource& bytes, std::string sourceName, const WarningSink& warn,
                         bool headerOnly) {
    auto sniffed = Sniff(bytes);
    if (!sniffed) {
        return std::move(sniffed).error();
    }
    Datafile dat;
    dat.source = std::move(sourceName);
    dat.format = sniffed->format;
    Expected<Done> parsed = Done{};
    if (dat.format == DatFormat::LogiqxXml) {
        XmlLoader loader(dat, warn, headerOnly);
        parsed = loader.Run(*sniffed->source);
    } else {
        parsed = LoadClrMamePro(*sniffed->source, dat, warn, headerOnly);
    }
    if (!parsed) {
        return std::move(parsed).error();
    }
    if (dat.games.empty() && !headerOnly) {
        return Problem{"holds no usable game"};
    }
    return dat;
}

}  // namespace

// Falls back to the source the DAT was read from when its header has no name. The returned
// reference lives as long as `dat`.
const std::string& DatName(const Datafile& dat) {
    return dat.header.name.empty() ? dat.source : dat.header.name;
}

// Rejects "", ".", ".." and any name with a forward or back slash, so a rom name cannot reach
// outside its folder; "a..b" is still allowed.
bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

Expected<DatFormat> SniffDatFormat(ByteSource& source, std::vector<std::uint8_t>& prefix) {
    prefix.clear();
    // Reads 4096-byte blocks, appends them to prefix, and asks Judge after each block. The bytes
    // count as complete at the end of input or at 64 KiB. So a file that opens with 70 KiB of
    // spaces is judged Neither after 16 blocks, not read to its end.
    for (;;) {
        const std::size_t had = prefix.size();
        prefix.resize(had + 4096);
        auto n = source.Read(std::span<std::uint8_t>(prefix).subspan(had));
        if (!n) {
            return std::move(n).error();
        }
        // Cut back to the bytes actually read; a read of zero bytes means the end of input.
        prefix.resize(had + *n);
        const bool complete = *n == 0 || prefix.size() >= kSniffLimit;
        switch (Judge(prefix, complete)) {
            case Verdict::Xml:
                return DatFormat::LogiqxXml;
            case Verdict::ClrMamePro:
                return DatFormat::ClrMamePro;
            case Verdict::Neither:
                return Problem{std::string(kNotADat)};
            case Verdict::NeedMore:
                break;
        }
    }
}

Expected<DatStream> OpenDat(const fs::path& path) {
    // A path not named as a zip is opened as a plain file. For a zip, the loader's member rules
    // apply, but exactly one DAT member must be found: with several, this form cannot choose, and
    // it is an error.
    if (!IsZipName(path)) {
        return OpenDat(DatLocation{path, {}});
    }
    auto archive = Archive::Open(path);
    if (!archive) {
        return std::move(archive).error();
    }
    std::vector<const Archive::Member*> dats;
    for (const auto& member : archive->members()) {
        if (IsDatMemberName(member.name)) {
            dats.push_back(&member);
        }
    }
    if (dats.empty() && archive->members().size() == 1) {
        dats.push_back(&archive->members().front());
    }
    if (dats.size() != 1) {
        return Problem{dats.empty() ? std::string("the archive holds no DAT file")
                                    : "the archive holds " + std::to_string(dats.size()) +
                                          " DAT files; give one at a time"};
    }
    return OpenDat(DatLocation{path, dats.front()->name});
}

Expected<DatStream> OpenDat(const DatLocation& location) {
    DatStream stream;
    // The name starts as the path and gains "/MEMBER" for an archive member, the form that
    // messages use.
    stream.name = location.path.string();
    stream.location = location;
    if (location.member.empty()) {
        auto file = OpenFile(location.path);
        if (!file) {
            return std::move(file).error();
        }
        stream.bytes = std::move(*file);
        return stream;
    }
    auto archive = Archive::Open(location.path);
    if (!archive) {
        return std::move(archive).error();
    }
    const auto& members = archive->members();
    const auto member = std::find_if(members.begin(), members.end(),
                                     [&](const auto& m) { return m.name == location.member; });
    if (member == members.end()) {
        return Problem{location.member + ": no such member in the archive"};
    }
    // The iterator points into the archive's member list, so the member is copied before the
    // archive is moved into the stream.
    const Archive::Member chosen = *member;
    stream.archive = std::move(*archive);
    auto bytes = stream.archive->OpenMember(chosen);
    if (!bytes) {
        // Prefixed with the member's name here, since stream.name does not hold it yet.
        return Problem{chosen.name + ": " + bytes.error().text};
    }
    stream.name += "/" + chosen.name;
    stream.bytes = std::move(*bytes);
    return stream;
}

bool IsDatMemberName(std::string_view name) {
    return EndsWithNoCase(name, ".dat") || EndsWithNoCase(name, ".xml");
}

Expected<Datafile> ParseDat(ByteSource& bytes, std::string sourceName, const WarningSink& warn) {
    return Parse(bytes, std::move(sourceName), warn, false);
}

Expected<Datafile> ParseDatHeader(ByteSource& bytes, std::string sourceName) {
    // With a null sink, DatBuilder keeps any warning in the returned Datafile itself.
    return Parse(bytes, std::move(sourceName), nullptr, true);
}

Expected<Datafile> ParseDatText(std::string_view text, std::string sourceName,
                                const WarningSink& warn) {
    MemorySource source(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return ParseDat(source, std::move(sourceName), warn);
}

Expected<Datafile> LoadDat(const fs::path& path, const WarningSink& warn) {
    // Opens by the path rules (exactly one DAT in a zip) and parses fully; the location is
    // recorded only when the parse succeeds.
    auto stream = OpenDat(path);
    if (!stream) {
        return std::move(stream).error();
    }
    auto dat = ParseDat(*stream->bytes, stream->name, warn);
    if (dat) {
        dat->location = stream->location;
    }
    return dat;
}

}  // namespace tarvik::dat
