// Matching files against DATs: every status, the SHA-1 first and CRC32 with
// size otherwise, shared hashes, bad dumps, games of several roms, and what
// is missing afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dat/datafile.h"
#include "dat/match.h"

namespace tarvik::dat {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each buffer repeats one byte, so kA, kB, kC and kBad all have size 1000 but different content.
// Matching has to tell them apart by hash, not by size.
Bytes Content(char fill, std::size_t size) {
    return Bytes(size, static_cast<std::uint8_t>(fill));
}

// Only the kinds in kMatchDigests are hashed, and the result is dereferenced without a check.
Digests Of(const Bytes& bytes) {
    return *HashBytes(bytes, kMatchDigests);
}

// This stands for a file with no copier header: image digests only, and no whole-file digests.
ImageDigests Plain(const Bytes& bytes) {
    return ImageDigests{Of(bytes), std::nullopt};
}

// A file with a copier header in front of `image`.
ImageDigests Headered(const Bytes& image) {
    // 512 zero bytes stand in the header's place. The image digests cover the data alone, and the
    // whole digests cover header plus data, the same pair HashImage yields for a headered file.
    Bytes whole(512, 0);
    whole.insert(whole.end(), image.begin(), image.end());
    return ImageDigests{Of(image), Of(whole)};
}

// The entry is built from the real digests of bytes, and the flags choose which hashes the DAT
// lists. With sha1 false, the entry can only be matched by CRC32 and size.
std::string Rom(const std::string& name, const Bytes& bytes, bool sha1, bool crc,
                const std::string& status = "") {
    const Digests d = Of(bytes);
    std::string xml = "<rom name=\"" + name + "\" size=\"" + std::to_string(bytes.size()) + "\"";
    if (crc) {
        xml += " crc=\"" + Crc32Text(d.crc32) + "\"";
    }
    if (sha1) {
        xml += " sha1=\"" + HexText(d.sha1) + "\"";
    }
    if (!status.empty()) {
        xml += " status=\"" + status + "\"";
    }
    return xml + "/>";
}

// The games are wrapped in a bare datafile root with no declaration and no header, which the
// parser accepts.
Datafile Load(const std::string& games) {
    auto dat = ParseDatText("<datafile>" + games + "</datafile>", "test.dat");
    EXPECT_TRUE(dat.ok()) << dat.error().text;
    return std::move(dat.value());
}

std::vector<Datafile> One(const std::string& games) {
    std::vector<Datafile> dats;
    dats.push_back(Load(games));
    return dats;
}

const Bytes kA = Content('a', 1000);
const Bytes kB = Content('b', 1000);
const Bytes kC = Content('c', 1000);
const Bytes kBad = Content('x', 1000);

// Names instead of references let cases compare plain strings. The others field holds the names of
// the other games listed for the same content.
struct Seen {
    FileStatus status;
    std::string game;
    std::string rom;
    std::vector<std::string> others;
};

// When nothing matched, m.rom is empty, so game and rom stay empty strings. That is exactly what
// the Unknown cases expect.
Seen Describe(DatSet& set, const ImageDigests& digests, const std::string& name) {
    const FileMatch m = set.Match(digests, name);
    Seen seen{m.status, "", "", {}};
    if (m.rom) {
        seen.game = set.game(*m.rom).name;
        seen.rom = set.rom(*m.rom).name;
    }
    for (const auto& other : m.others) {
        seen.others.push_back(set.game(other).name);
    }
    return seen;
}

// A wrong name gives Misnamed. A headered file gives Headered whether named right or not. A match
// to a bad dump gives BadDump, even when headered. A CRC32 that fits with a size that doesn't
// gives Unknown.
TEST(DatSet, EachFileGetsOneStatus) {
    const std::string games = "<game name=\"A\">" + Rom("a.gb", kA, true, true) + "</game>" +
                              "<game name=\"B\">" + Rom("b.gb", kB, false, true) + "</game>" +
                              "<game name=\"Bad\">" + Rom("bad.gb", kBad, true, true, "baddump") +
                              "</game>";
    struct Case {
        std::string what;
        ImageDigests digests;
        std::string fileName;
        FileStatus status;
        std::string game;
        std::string rom;
    };
    const Case cases[] = {
        {"same name and hashes", Plain(kA), "a.gb", FileStatus::Matched, "A", "a.gb"},
        {"other name", Plain(kA), "A (World).gb", FileStatus::Misnamed, "A", "a.gb"},
        {"by CRC32 and size", Plain(kB), "b.gb", FileStatus::Matched, "B", "b.gb"},
        {"headered", Headered(kA), "a.gb", FileStatus::Headered, "A", "a.gb"},
        {"headered and misnamed", Headered(kB), "x.gb", FileStatus::Headered, "B", "b.gb"},
        {"bad dump", Plain(kBad), "whatever.gb", FileStatus::BadDump, "Bad", "bad.gb"},
        {"headered bad dump", Headered(kBad), "bad.gb", FileStatus::BadDump, "Bad", "bad.gb"},
        {"unknown", Plain(kC), "a.gb", FileStatus::Unknown, "", ""},
        {"same CRC32, other size", Plain(Bytes(kB.begin(), kB.end() - 1)), "b.gb",
         FileStatus::Unknown, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh set, so no earlier Match call can affect the next case.
        DatSet set(One(games));
        const Seen seen = Describe(set, c.digests, c.fileName);
        EXPECT_EQ(seen.status, c.status);
        EXPECT_EQ(seen.game, c.game);
        EXPECT_EQ(seen.rom, c.rom);
    }
}

TEST(DatSet, ASha1DecidesWhereTheDatHasOne) {
    // The entry's CRC32 and size fit, its SHA-1 does not: not a match.
    const Digests a = Of(kA);
    const std::string games = "<game name=\"A\"><rom name=\"a.gb\" size=\"1000\" crc=\"" +
                              Crc32Text(a.crc32) + "\" sha1=\"" + HexText(Of(kB).sha1) +
                              "\"/></game>";
    DatSet set(One(games));
    EXPECT_EQ(set.Match(Plain(kA), "a.gb").status, FileStatus::Unknown);
}

// The DAT lists both the headered file and its bare image. The whole-file digests are tried first,
// so the file is Matched to H instead of Headered to A.
TEST(DatSet, TheWholeFileIsMatchedBeforeTheImageWithoutItsHeader) {
    // A DAT that lists the headered file itself: the file matches as it is.
    Bytes whole(512, 0);
    whole.insert(whole.end(), kA.begin(), kA.end());
    DatSet set(One("<game name=\"H\">" + Rom("h.gb", whole, true, true) + "</game>" +
                   "<game name=\"A\">" + Rom("a.gb", kA, true, true) + "</game>"));
    const Seen seen = Describe(set, Headered(kA), "h.gb");
    EXPECT_EQ(seen.status, FileStatus::Matched);
    EXPECT_EQ(seen.game, "H");
}

// Three entries share kA's content. Third lists no SHA-1 but still matches by CRC32 and size, so
// one file covers all three games.
TEST(DatSet, SharedHashesNameTheFirstGameAndListTheOthers) {
    const std::string games = "<game name=\"First\">" + Rom("first.gb", kA, true, true) +
                              "</game><game name=\"Second\">" + Rom("second.gb", kA, true, true) +
                              "</game><game name=\"Third\">" + Rom("third.gb", kA, false, true) +
                              "</game>";
    {
        DatSet set(One(games));
        const Seen seen = Describe(set, Plain(kA), "other.gb");
        EXPECT_EQ(seen.status, FileStatus::Misnamed);
        EXPECT_EQ(seen.game, "First");
        EXPECT_EQ(seen.others, (std::vector<std::string>{"Second", "Third"}));
        EXPECT_TRUE(set.Missing().empty());  // one file stands for all three
    }
    {
        // A file named as a later entry is that entry, not misnamed.
        DatSet set(One(games));
        const Seen seen = Describe(set, Plain(kA), "second.gb");
        EXPECT_EQ(seen.status, FileStatus::Matched);
        EXPECT_EQ(seen.game, "Second");
        // others lists every game sharing the content except the one named, in DAT order, so First
        // appears here.
        EXPECT_EQ(seen.others, (std::vector<std::string>{"First", "Third"}));
    }
}

// The bad dump comes first in the DAT, yet the good entry is chosen. The file is then Misnamed
// because it carries the bad entry's name.
TEST(DatSet, AGoodEntryComesBeforeABadDumpOfTheSameContent) {
    DatSet set(One("<game name=\"Bad\">" + Rom("bad.gb", kA, true, true, "baddump") +
                   "</game><game name=\"Good\">" + Rom("good.gb", kA, true, true) + "</game>"));
    const Seen seen = Describe(set, Plain(kA), "bad.gb");
    EXPECT_EQ(seen.status, FileStatus::Misnamed);
    EXPECT_EQ(seen.game, "Good");
}

// Never dumped has only a nodump rom and is dropped. Half dumped keeps only h.gb, so finding kC
// completes it.
TEST(DatSet, MissingGames) {
    const std::string games =
        "<game name=\"Two roms\">" + Rom("1.gb", kA, true, true) + Rom("2.gb", kB, true, true) +
        "</game><game name=\"Bad only\">" + Rom("bad.gb", kBad, true, true, "baddump") +
        "</game><game name=\"Never dumped\"><rom name=\"n.gb\" status=\"nodump\"/></game>" +
        "<game name=\"Half dumped\">" + Rom("h.gb", kC, true, true) +
        "<rom name=\"n.gb\" status=\"nodump\"/></game><game name=\"Absent\">" +
        Rom("z.gb", Content('z', 10), true, true) + "</game>";
    DatSet set(One(games));
    EXPECT_EQ(set.gameCount(), 4u);  // the game never dumped is not counted
    // Match is called here only for its effect of marking entries as found; its results are
    // ignored.
    set.Match(Plain(kA), "1.gb");
    set.Match(Plain(kBad), "bad.gb");
    set.Match(Plain(kC), "h.gb");
    std::vector<std::string> missing;
    // Missing yields references made of a DAT index and a game index into dats().
    for (const auto& ref : set.Missing()) {
        missing.push_back(set.dats()[ref.dat].games[ref.game].name);
    }
    // A game of two roms with one found is missing; a bad dump counts as present.
    EXPECT_EQ(missing, (std::vector<std::string>{"Two roms", "Absent"}));
    // Finding 2.gb completes Two roms, so only Absent is left missing.
    set.Match(Plain(kB), "2.gb");
    EXPECT_EQ(set.Missing().size(), 1u);
}

// The earlier DAT takes the named match, and the later DAT's game with the same content goes into
// others. Missing is empty after two files, because kA covers both From one and From two, and kB
// covers Only two.
TEST(DatSet, SeveralDatsInTheOrderGiven) {
    std::vector<Datafile> dats;
    dats.push_back(Load("<game name=\"From one\">" + Rom("one.gb", kA, true, true) + "</game>"));
    dats.push_back(Load("<game name=\"From two\">" + Rom("two.gb", kA, false, true) + "</game>" +
                        "<game name=\"Only two\">" + Rom("b.gb", kB, true, true) + "</game>"));
    DatSet set(std::move(dats));
    const Seen a = Describe(set, Plain(kA), "x.gb");
    EXPECT_EQ(a.game, "From one");
    EXPECT_EQ(a.others, std::vector<std::string>{"From two"});
    const Seen b = Describe(set, Plain(kB), "b.gb");
    EXPECT_EQ(b.status, FileStatus::Matched);
    EXPECT_EQ(b.game, "Only two");
    EXPECT_TRUE(set.Missing().empty());
}

}  // namespace
}  // namespace tarvik::dat
