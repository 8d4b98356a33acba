// The settings window's link builder with whatever the fields hold: the link
// always starts with one of its three schemes, and an entry's link made from
// it holds no space and no control character, whatever the file name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/links.h"
#include "catalogue/listing_writers.h"

namespace {

bool HasScheme(std::string_view link) {
    for (std::string_view scheme : {"ftp://", "file://", "http://"}) {
        if (link.substr(0, scheme.size()) == scheme) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::catalogue;
    FuzzedDataProvider in(data, size);
    LinkFields fields;
    fields.login = in.ConsumeRandomLengthString(32);
    fields.password = in.ConsumeRandomLengthString(32);
    fields.server = in.ConsumeRandomLengthString(64);
    OpenLinkSettings(fields, in.ConsumeRandomLengthString(128));
    if (!HasScheme(fields.htmlLink)) {
        std::abort();
    }
    // The user types over the folder, as the window lets them.
    if (in.ConsumeBool()) {
        fields.folder = in.ConsumeRandomLengthString(128);
        DoLink(fields);
        if (!HasScheme(fields.htmlLink)) {
            std::abort();
        }
    }
    const std::string link = EntryLink(fields.htmlLink, in.ConsumeRemainingBytesAsString());
    for (const char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            std::abort();
        }
    }
    return 0;
}
