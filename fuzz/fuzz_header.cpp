// Header bytes of any shape through the decoder, the display texts, the
// checksums and the character set conversions.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/charset.h"
#include "core/checksum.h"
#include "core/header.h"
#include "core/licensee.h"
#include "core/rename.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvik::core;
    const ByteSpan image(data, size);
    // Both copier offsets and an invalid length, whatever the input's size.
    for (std::uint64_t length : {std::uint64_t{32768}, std::uint64_t{33280}, std::uint64_t{size}}) {
        const CartridgeInfo info = DecodeCartridge(image, length);
        if (info.valid != (info.copierOffset.has_value() && info.logoSum == kValidLogoSum)) {
            std::abort();
        }
        if (info.valid) {
            if (info.gameName.size() != 16) {
                std::abort();
            }
            (void)LicenseeName(info.licenseeCode);
            (void)RomSizeText(info.romSizeCode);
            (void)CartTypeText(info.cartType);
            (void)SramSizeText(info.sramSizeCode);
            (void)ChecksumText(info.checksum);
            (void)ComplementChecksumText(info.complementChecksum);
            (void)VersionText(info.version);
            // The cleaned name survives the trip through UTF-8 unchanged.
            std::string back;
            if (!Utf8ToCp1252(Cp1252ToUtf8(info.gameName), Unmappable::Fail, back) ||
                back != info.gameName) {
                std::abort();
            }
        }
    }
    (void)HeaderChecksum(image);
    (void)GlobalChecksum(image);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string out;
    (void)Utf8ToCp1252(text, Unmappable::NumericRef, out);
    (void)Utf8ToCp1252Lossy(text);
    (void)EncodeNameField(text, size % 2 == 0);
    return 0;
}
