#include "dat/datafile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "dat/xml_reader.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

bool IsGameElement(const char* name) {
    return std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

template <std::size_t N>
bool ParseHexBytes(std::string_view text, std::array<std::uint8_t, N>& out) {
    if (text.size() != 2 * N) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// Up to eight digits: some tools leave out leading zeros.
bool ParseCrc(std::string_view text, std::uint32_t& out) {
    if (text.empty() || text.size() > 8) {
        return false;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    out = value;
    return true;
}

bool ParseSize(std::string_view text, std::uint64_t& out) {
    if (text.empty()) {
        return false;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    out = value;
    return true;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted.append(text);
    quoted += '"';
    return quoted;
}

class Loader : public XmlReader {
  public:
    Loader(Datafile& dat, const WarningSink& warn) : dat_(dat), warn_(warn) {}

  private:
    void OnStart(const char* name, const char** attributes) override {
        if (depth_ == 1 && IsGameElement(name)) {
            StartGame(attributes);
        } else if (depth_ == 2 && inGame_ && std::strcmp(name, "rom") == 0) {
            AddRom(attributes);
        }
        ++depth_;
    }

    void OnEnd(const char* /*name*/) override {
        --depth_;
        if (depth_ == 1 && inGame_) {
            EndGame();
        }
    }

    void StartGame(const char** attributes) {
        inGame_ = true;
        game_ = Game{};
        game_.ordinal = ordinal_++;
        game_.firstRom = static_cast<std::uint32_t>(dat_.roms.size());
        gameLine_ = Line();
        hasName_ = false;
        romElements_ = 0;
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            if (std::strcmp(a[0], "name") == 0 && a[1][0] != '\0') {
                game_.name = a[1];
                hasName_ = true;
            }
        }
    }

    std::string GameText() const {
        return hasName_ ? "game " + Quoted(game_.name) : std::string("a game without a name");
    }

    void Skip(std::string_view romName, const std::string& reason) {
        std::string text = romName.empty() ? std::string("rom") : "rom " + Quoted(romName);
        text += " of " + GameText() + " skipped: " + reason;
        Warn(Problem{std::move(text), Line()});
    }

    void Warn(Problem problem) {
        if (warn_) {
            warn_(problem);
        } else {
            dat_.warnings.push_back(std::move(problem));
        }
    }

    void AddRom(const char** attributes) {
        ++romElements_;
        std::string_view name, size, crc, md5, sha1, status;
        for (const char** a = attributes; a[0] != nullptr; a += 2) {
            const std::string_view key = a[0];
            if (key == "name") {
                name = a[1];
            } else if (key == "size") {
                size = a[1];
            } else if (key == "crc") {
                crc = a[1];
            } else if (key == "md5") {
                md5 = a[1];
            } else if (key == "sha1") {
                sha1 = a[1];
            } else if (key == "status") {
                status = a[1];
            }
        }
        if (status == "nodump") {
            return;  // known not to exist: never matched, never missing
        }
        Rom rom;
        std::array<std::uint8_t, 16> md5Bytes{};
        if (name.empty()) {
            return Skip(name, "no name");
        }
        if (!IsPlainFileName(name)) {
            return Skip(name, "the name is not a plain file name (a path separator or \"..\")");
        }
        if (size.empty()) {
            return Skip(name, "no size");
        }
        if (!ParseSize(size, rom.size)) {
            return Skip(name, "size " + Quoted(size) + " is not a whole number");
        }
        if (!crc.empty() && !ParseCrc(crc, rom.crc32)) {
            return Skip(name, "CRC32 " + Quoted(crc) + " is not 8 hexadecimal digits");
        }
        if (!md5.empty() && !ParseHexBytes(md5, md5Bytes)) {
            return Skip(name, "MD5 " + Quoted(md5) + " is not 32 hexadecimal digits");
        }
        if (!sha1.empty() && !ParseHexBytes(sha1, rom.sha1)) {
            return Skip(name, "SHA-1 " + Quoted(sha1) + " is not 40 hexadecimal digits");
        }
        if (crc.empty() && sha1.empty()) {
            return Skip(name, md5.empty() ? "no hash" : "no SHA-1 or CRC32 to match by");
        }
        rom.name = name;
        rom.hasCrc32 = !crc.empty();
        rom.hasSha1 = !sha1.empty();
        rom.status = status == "baddump" ? RomStatus::BadDump : RomStatus::Good;
        rom.game = static_cast<std::uint32_t>(dat_.games.size());
        dat_.roms.push_back(std::move(rom));
    }

    void EndGame() {
        inGame_ = false;
        game_.romCount = static_cast<std::uint32_t>(dat_.roms.size()) - game_.firstRom;
        if (!hasName_) {
            dat_.roms.resize(game_.firstRom);
            Warn(Problem{"a game without a name skipped", gameLine_});
            return;
        }
        if (game_.romCount == 0) {
            if (romElements_ == 0) {
                Warn(Problem{GameText() + " skipped: it lists no rom", gameLine_});
            }
            return;  // its roms were skipped (with a warning) or are known not to exist
        }
        dat_.games.push_back(std::move(game_));
    }

    Datafile& dat_;
    const WarningSink& warn_;
    int depth_ = 0;
    bool inGame_ = false;
    Game game_;
    bool hasName_ = false;
    std::uint64_t gameLine_ = 0;
    std::uint32_t romElements_ = 0;
    std::uint32_t ordinal_ = 0;
};

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(),
                      text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

Expected<DatStream> OpenDat(const fs::path& path) {
    DatStream stream;
    stream.name = path.string();
    if (!IsZipName(path)) {
        auto file = OpenFile(path);
        if (!file) {
            return file.error();
        }
        stream.bytes = std::move(*file);
        return stream;
    }
    auto archive = Archive::Open(path);
    if (!archive) {
        return archive.error();
    }
    std::vector<const Archive::Member*> dats;
    for (const auto& member : archive->members()) {
        if (EndsWithNoCase(member.name, ".dat") || EndsWithNoCase(member.name, ".xml")) {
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
    const Archive::Member member = *dats.front();
    stream.archive = std::move(*archive);
    auto bytes = stream.archive->OpenMember(member);
    if (!bytes) {
        return Problem{member.name + ": " + bytes.error().text};
    }
    stream.name += "/" + member.name;
    stream.bytes = std::move(*bytes);
    return stream;
}

Expected<Datafile> ParseDat(ByteSource& xml, std::string sourceName, const WarningSink& warn) {
    Datafile dat;
    dat.source = std::move(sourceName);
    Loader loader(dat, warn);
    if (auto parsed = loader.Run(xml); !parsed) {
        return parsed.error();
    }
    if (dat.games.empty()) {
        return Problem{"holds no usable game"};
    }
    return dat;
}

Expected<Datafile> ParseDatText(std::string_view xml, std::string sourceName,
                                const WarningSink& warn) {
    MemorySource source(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()));
    return ParseDat(source, std::move(sourceName), warn);
}

Expected<Datafile> LoadDat(const fs::path& path, const WarningSink& warn) {
    auto stream = OpenDat(path);
    if (!stream) {
        return stream.error();
    }
    return ParseDat(*stream->bytes, stream->name, warn);
}

}  // namespace tarvik::dat
