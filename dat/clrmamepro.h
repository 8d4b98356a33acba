// The clrmamepro text format: blocks of "key value" pairs,
//   clrmamepro ( name "Nintendo - Game Boy" version 20240101 )
//   game ( name "Tetris (World)" rom ( name "Tetris (World).gb" size 32768 crc 46df91ad ) )
// where a value is a word or a double-quoted string (which ends on its own
// line), keys are case-insensitive and blocks nest one level deep. Read as a
// stream in blocks, so that no line, however long, is ever held whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dat/datafile.h"
#include "dat/problem.h"
#include "dat/source.h"

namespace tarvik::dat {

class ClrMameProReader {
  public:
    explicit ClrMameProReader(ByteSource& source);
    virtual ~ClrMameProReader();
    ClrMameProReader(const ClrMameProReader&) = delete;
    ClrMameProReader& operator=(const ClrMameProReader&) = delete;

    // Reads the whole source, calling the handlers below. A malformed file
    // is a problem with the line it was found on.
    Expected<Done> Run();

  protected:
    // `key` is lower-case; `depth` is the number of blocks around the block
    // or value (0 for a block at the top), `line` where the key is.
    virtual void OnBlock(std::string_view key, std::uint64_t line, int depth) = 0;
    virtual void OnValue(std::string_view key, std::string_view value, std::uint64_t line,
                         int depth) = 0;
    virtual void OnBlockEnd(int depth) = 0;

    // Stops the reading as done: the rest of the file is not wanted.
    void Finish() { finished_ = true; }

  private:
    struct Lexer;
    std::unique_ptr<Lexer> lexer_;
    bool finished_ = false;
};

// True for the blocks that stand at the top of a file and nowhere else.
bool IsTopLevelBlock(std::string_view key);
// True for the blocks that hold a game.
bool IsGameBlock(std::string_view key);

// Loads the games and the header of a clrmamepro DAT into `dat` by the rules
// of DatBuilder; with `headerOnly` it stops at the first game.
Expected<Done> LoadClrMamePro(ByteSource& source, Datafile& dat, const WarningSink& warn,
                              bool headerOnly);

}  // namespace tarvik::dat
