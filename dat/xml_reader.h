// A streaming XML reader for DAT files on top of the expat parser, hardened
// for files from anywhere: nothing outside the document is ever fetched, and
// a document that declares or uses entities of its own is refused, so no
// entity is ever expanded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dat/problem.h"
#include "dat/source.h"

namespace tarvik::dat {

class XmlReader {
  public:
    // `wantsText`: OnText is called (a reader that does not need the text
    // between elements saves the parser the calls).
    explicit XmlReader(bool wantsText = false);
    virtual ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Parses the whole source, calling the handlers below. A problem carries
    // the line it was found on.
    Expected<Done> Run(ByteSource& source);

  protected:
    // `attributes`: name, value, name, value, ..., nullptr.
    virtual void OnStart(const char* name, const char** attributes) = 0;
    virtual void OnEnd(const char* name) = 0;
    virtual void OnText(std::string_view /*text*/) {}
    // <!DOCTYPE name PUBLIC "publicId" "systemId">; either id may be null.
    virtual void OnDoctype(const char* /*name*/, const char* /*systemId*/,
                           const char* /*publicId*/) {}

    // The line of the construct being handled (1 for the first).
    std::uint64_t Line() const;
    // Stops the parse; Run gives this problem at the current line.
    void Stop(std::string text);
    // Stops the parse as done: the rest of the document is not wanted.
    void Finish();
    // Switches the calls of OnText on or off from here on.
    void WantText(bool wanted);

  private:
    struct Callbacks;
    void* parser_;  // XML_Parser, kept out of this header
    std::optional<Problem> stopped_;
    bool finished_ = false;
    bool doctypeSeen_ = false;
};

}  // namespace tarvik::dat
