/*
 * Reads the clrmamepro text format as a stream. The Lexer pulls fixed blocks from a ByteSource and
 * cuts them into words, quoted strings and parentheses. Run checks the key-value grammar and the
 * nesting, then calls the OnBlock, OnValue and OnBlockEnd handlers in file order. ClrMameProLoader
 * implements those handlers and feeds the first clrmamepro block into the header and each game and
 * rom into a DatBuilder. The lexer's `text` holds the current word or string only until the next
 * call to Next.
 */
#include "dat/clrmamepro.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "dat/dat_builder.h"

namespace tarvik::dat {

namespace {

// Block size of the read buffer; a word or string longer than a block still works because Take
// appends it to `text` piece by piece across refills.
constexpr std::size_t kBlock = 256 * 1024;

enum class Token { Word, String, Open, Close, End };

// What each byte is to the lexer.
enum ByteClass : std::uint8_t { kWordByte, kSpace, kNewline, kDelimiter };

// Everything that is not a space, a newline or one of the three delimiters counts as a word byte,
// bytes above 0x7F included, so UTF-8 names stay whole. Because '"' is a delimiter, `ab"cd"` lexes
// as the word ab followed by the string cd.
constexpr std::array<std::uint8_t, 256> MakeClasses() {
    std::array<std::uint8_t, 256> classes{};
    for (auto& c : classes) {
        c = kWordByte;
    }
    for (const char c : {' ', '\t', '\r', '\f', '\v'}) {
        classes[static_cast<unsigned char>(c)] = kSpace;
    }
    // Newline is kept apart from the other spaces only so that lines can be counted; '\r' is a
    // space, so a CRLF ending counts as one line.
    classes['\n'] = kNewline;
    for (const char c : {'(', ')', '"'}) {
        classes[static_cast<unsigned char>(c)] = kDelimiter;
    }
    return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

}  // namespace

// The bytes in buffer[position, end) are read but not yet consumed; `line` follows the scan, while
// `tokenLine` is the line on which the last token began.
struct ClrMameProReader::Lexer {
    explicit Lexer(ByteSource& input) : source(input), buffer(kBlock) {}

    // Keeps the bytes not read yet and reads more after them; false at the end.
    Expected<bool> Fill() {
        // Once a Read has returned zero bytes the source is never read again.
        if (atEnd) {
            return false;
        }
        // Unconsumed bytes move to the front before a new read. For example, with position 250000
        // and end 262144, 12144 bytes move to offset 0 and up to 250000 new bytes are read after
        // them.
        if (position > 0) {
            std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(position),
                      buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.begin());
            end -= position;
            position = 0;
        }
        auto n = source.Read(std::span<std::uint8_t>(buffer).subspan(end));
        if (!n) {
            return std::move(n).error();
        }
        // A zero-byte read is taken as the end of the source.
        if (*n == 0) {
            atEnd = true;
            return false;
        }
        end += *n;
        return true;
    }

    Expected<Done> SkipByteOrderMark() {
        // Reads in a loop because one Read may give fewer than three bytes; stops early if the
        // source ends. Only a mark at the very start is skipped, so this must run before the first
        // Next.
        while (end - position < 3) {
            auto more = Fill();
            if (!more) {
                return std::move(more).error();
            }
            if (!*more) {
                break;
            }
        }
        // EF BB BF is the UTF-8 byte order mark; anything else is left for the lexer.
        if (end - position >= 3 && buffer[position] == 0xEF && buffer[position + 1] == 0xBB &&
            buffer[position + 2] == 0xBF) {
            position += 3;
        }
        return Done{};
    }

    // The next token; a word's or string's text is left in `text`, and its
    // line in `tokenLine`.
    Expected<Token> Next() {
        // Skips blanks across refills and counts a line for each newline; the scan only ends when
        // a non-blank byte is in the buffer or the source is exhausted.
        for (;;) {
            while (position < end) {
                const std::uint8_t c = kClasses[buffer[position]];
                if (c == kSpace) {
                    ++position;
                } else if (c == kNewline) {
                    ++position;
                    ++line;
                } else {
                    break;
                }
            }
            if (position < end) {
                break;
            }
            auto more = Fill();
            if (!more) {
                return std::move(more).error();
            }
            if (!*more) {
                tokenLine = line;
                return Token::End;
            }
        }
        // tokenLine is set before the token is consumed, so an error inside a word or string
        // reports the line on which it began.
        tokenLine = line;
        const std::uint8_t first = buffer[position];
        if (first == '(') {
            ++position;
            return Token::Open;
        }
        if (first == ')') {
            ++position;
            return Token::Close;
        }
        // `text` is cleared only for words and strings; after a parenthesis it still holds the
        // previous token.
        text.clear();
        if (first == '"') {
            ++position;
            return QuotedString();
        }
        return Word();
    }

    // A word ends at the first non-word byte, which is left unconsumed. If the run reaches the end
    // of the buffered bytes, the word may continue in the next block, so the loop refills and
    // keeps appending until a non-word byte appears or the source ends.
    Expected<Token> Word() {
        for (;;) {
            const std::size_t start = position;
            while (position < end && kClasses[buffer[position]] == kWordByte) {
                ++position;
            }
            if (auto fits = Take(start); !fits) {
                return std::move(fits).error();
            }
            if (position < end) {
                return Token::Word;
            }
            auto more = Fill();
            if (!more) {
                return std::move(more).error();
            }
            if (!*more) {
                return Token::Word;
            }
        }
    }

    // A string ends at the next '"' on its line; there are no escapes.
    Expected<Token> QuotedString() {
        for (;;) {
            const std::size_t start = position;
            // Stops at the closing quote or at a newline; `""` yields a String token whose text is
            // empty.
            while (position < end && buffer[position] != '"' && buffer[position] != '\n') {
                ++position;
            }
            if (auto fits = Take(start); !fits) {
                return std::move(fits).error();
            }
            if (position < end) {
                if (buffer[position] == '"') {
                    ++position;
                    return Token::String;
                }
                // The newline is not consumed; an unclosed string is a hard error, not something
                // to recover from.
                return Problem{"a quoted string is not closed on its line", tokenLine};
            }
            auto more = Fill();
            if (!more) {
                return std::move(more).error();
            }
            if (!*more) {
                return Problem{"a quoted string is not closed on its line", tokenLine};
            }
        }
    }

    // The limit is checked against the whole token so far, across refills, before appending, so
    // `text` never grows past kMaxClrMameProToken.
    Expected<Done> Take(std::size_t start) {
        if (text.size() + (position - start) > kMaxClrMameProToken) {
            return Problem{"a word or quoted string is longer than " +
                               std::to_string(kMaxClrMameProToken) + " bytes",
                           tokenLine};
        }
        text.append(reinterpret_cast<const char*>(buffer.data()) + start, position - start);
        return Done{};
    }

    ByteSource& source;
    std::vector<std::uint8_t> buffer;
    std::size_t position = 0;
    std::size_t end = 0;
    bool atEnd = false;
    std::uint64_t line = 1;
    std::uint64_t tokenLine = 1;
    std::string text;
};

ClrMameProReader::ClrMameProReader(ByteSource& source) : lexer_(std::make_unique<Lexer>(source)) {}

ClrMameProReader::~ClrMameProReader() = default;

bool IsTopLevelBlock(std::string_view key) {
    return key == "clrmamepro" || IsGameBlock(key);
}

bool IsGameBlock(std::string_view key) {
    return key == "game" || key == "machine" || key == "resource";
}

// Each step reads a key word and then the token after it. For `game ( rom ( name x ) )` the calls
// are OnBlock(game, 0), OnBlock(rom, 1), OnValue(name, x, 2), OnBlockEnd(1), OnBlockEnd(0).
Expected<Done> ClrMameProReader::Run() {
    Lexer& lex = *lexer_;
    if (auto bom = lex.SkipByteOrderMark(); !bom) {
        return bom;
    }
    struct Open {
        std::string key;
        std::uint64_t line;
    };
    std::vector<Open> open;  // never more than two deep
    std::string key;
    // finished_ is set by Finish from inside a handler and is tested only when that handler
    // returns, so reading stops right after the current token and Run returns success.
    while (!finished_) {
        auto token = lex.Next();
        if (!token) {
            return std::move(token).error();
        }
        const std::uint64_t line = lex.tokenLine;
        const int depth = static_cast<int>(open.size());
        switch (*token) {
            case Token::End:
                // End of file inside a block names the innermost open block and the line on which
                // it opened.
                if (!open.empty()) {
                    return Problem{Quoted(open.back().key + " (") + " is never closed",
                                   open.back().line};
                }
                return Done{};
            case Token::Close:
                if (open.empty()) {
                    return Problem{"\")\" without its \"(\"", line};
                }
                open.pop_back();
                // depth - 1 is the depth of the block just closed, the same depth its OnBlock call
                // received.
                OnBlockEnd(depth - 1);
                continue;
            case Token::Open:
                return Problem{"\"(\" without a name before it", line};
            case Token::String:
                return Problem{"a quoted string where a key was expected", line};
            case Token::Word:
                break;
        }
        // Only keys are lower-cased; values reach the handlers as written.
        key = Lower(lex.text);
        auto value = lex.Next();
        if (!value) {
            return std::move(value).error();
        }
        switch (*value) {
            case Token::Open:
                // With two blocks open, a third would be the second level of nesting, so it is
                // refused.
                if (depth >= 2) {
                    return Problem{"a block inside " + Quoted(open.back().key) +
                                       " (blocks nest one level deep)",
                                   line};
                }
                // A game or clrmamepro block may only start at the top level.
                if (depth == 1 && IsTopLevelBlock(key)) {
                    return Problem{"a " + Quoted(key) + " block inside " + Quoted(open.back().key),
                                   line};
                }
                open.push_back(Open{key, line});
                OnBlock(key, line, depth);
                break;
            case Token::Word:
            case Token::String:
                // A key-value pair must sit inside some block.
                if (depth == 0) {
                    return Problem{Quoted(key) + " outside any block", line};
                }
                OnValue(key, lex.text, line, depth);
                break;
            // A key followed by ")" or by the end of the file has no value.
            case Token::Close:
            case Token::End:
                return Problem{Quoted(key) + " has no value", line};
        }
    }
    return Done{};
}

namespace {

// The first non-empty value of a key counts, as for the XML's attributes.
void Keep(std::string& field, std::string_view value) {
    // An empty value leaves the field open for a later one: `name "" name x` keeps x.
    if (field.empty()) {
        field.assign(value);
    }
}

// Tracks where the reader is: inHeader_ is true only inside the first clrmamepro block, and inRom_
// is true inside a rom block of a game, while rom_ collects that rom's values.
class ClrMameProLoader : public ClrMameProReader {
  public:
    ClrMameProLoader(ByteSource& source, Datafile& dat, const WarningSink& warn, bool headerOnly)
        : ClrMameProReader(source),
          builder_(dat, warn),
          header_(dat.header),
          headerOnly_(headerOnly) {}

  private:
    // Rom values are held as raw text and passed on unparsed in RomFields.
    struct Fields {
        std::string name, size, crc, md5, sha1, sha256, status, flags;
        void Clear() {
            for (std::string* f : {&name, &size, &crc, &md5, &sha1, &sha256, &status, &flags}) {
                f->clear();
            }
        }
    };

    // In header-only mode, the first game block stops the reading before StartGame, so no game is
    // begun. A second clrmamepro block sets no flag, so its values are ignored.
    void OnBlock(std::string_view key, std::uint64_t line, int depth) override {
        if (depth == 0) {
            if (IsGameBlock(key)) {
                if (headerOnly_) {
                    return Finish();
                }
                builder_.StartGame(line);
            } else if (key == "clrmamepro" && !headerSeen_) {
                headerSeen_ = true;
                inHeader_ = true;
            }
        } else if (builder_.inGame() && key == "rom") {
            inRom_ = true;
            romLine_ = line;
            // Cleared at each rom start so that no field carries over from the previous rom.
            rom_.Clear();
        }
    }

    void OnValue(std::string_view key, std::string_view value, std::uint64_t /*line*/,
                 int depth) override {
        if (inRom_) {
            RomValue(key, value);
        } else if (depth == 1 && builder_.inGame()) {
            // Of a game's own values, only its name is used.
            if (key == "name") {
                builder_.NameGame(value);
            }
        } else if (depth == 1 && inHeader_) {
            if (std::string* field = HeaderField(key)) {
                Keep(*field, value);
            }
        }
    }

    void OnBlockEnd(int depth) override {
        // Checked first because a rom's closing parenthesis is a depth-1 end inside a game, and it
        // must not end the game.
        if (inRom_) {
            inRom_ = false;
            const std::string status = CombinedStatus(rom_.status, rom_.flags);
            builder_.AddRom(
                RomFields{rom_.name, rom_.size, rom_.crc, rom_.md5, rom_.sha1, rom_.sha256, status},
                romLine_);
        } else if (depth == 0 && builder_.inGame()) {
            builder_.EndGame();
        } else if (depth == 0 && inHeader_) {
            inHeader_ = false;
            if (headerOnly_) {
                Finish();
            }
        }
    }

    void RomValue(std::string_view key, std::string_view value) {
        if (key == "name") {
            Keep(rom_.name, value);
        } else if (key == "size") {
            Keep(rom_.size, value);
        } else if (key == "crc") {
            Keep(rom_.crc, value);
        } else if (key == "md5") {
            Keep(rom_.md5, value);
        } else if (key == "sha1") {
            Keep(rom_.sha1, value);
        } else if (key == "sha256") {
            Keep(rom_.sha256, value);
        } else if (key == "status") {
            Keep(rom_.status, value);
        } else if (key == "flags") {
            Keep(rom_.flags, value);
        }
    }

    // The DAT key "header" fills the skipper field; keys not listed here return null and are
    // dropped.
    std::string* HeaderField(std::string_view key) {
        if (key == "name") {
            return &header_.name;
        }
        if (key == "description") {
            return &header_.description;
        }
        if (key == "version") {
            return &header_.version;
        }
        if (key == "author") {
            return &header_.author;
        }
        if (key == "homepage") {
            return &header_.homepage;
        }
        if (key == "url") {
            return &header_.url;
        }
        if (key == "comment") {
            return &header_.comment;
        }
        if (key == "header") {
            return &header_.skipper;
        }
        return nullptr;
    }

    DatBuilder builder_;
    DatHeader& header_;
    bool headerOnly_;
    bool headerSeen_ = false;
    bool inHeader_ = false;
    bool inRom_ = false;
    std::uint64_t romLine_ = 0;
    Fields rom_;
};

}  // namespace

Expected<Done> LoadClrMamePro(ByteSource& source, Datafile& dat, const WarningSink& warn,
                              bool headerOnly) {
    // The loader lives only for this call, so `source`, `dat` and `warn` need only outlive it.
    ClrMameProLoader loader(source, dat, warn, headerOnly);
    return loader.Run();
}

}  // namespace tarvik::dat
