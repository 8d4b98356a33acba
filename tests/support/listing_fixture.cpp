/*
 * Builds cartridge specs that differ only in title, type, size code and licensee, and writes the
 * golden folder from them through BuildRom and WriteFile.
 */
#include "support/listing_fixture.h"

namespace tarvik::test {

RomSpec ListingSpec(std::string title, std::uint8_t cart, std::uint8_t romSize,
                    std::uint8_t licensee) {
    RomSpec spec;
    spec.title = std::move(title);
    spec.cartType = cart;
    spec.romSizeCode = romSize;
    spec.oldLicensee = licensee;
    return spec;
}

void BuildGoldenListingFolder(const std::filesystem::path& dir) {
    RomSpec zelda = ListingSpec("ZELDA DX", 0x1B, 5);
    zelda.cgbFlag = 0x80;
    WriteFile(dir / "Zelda DX.gbc", BuildRom(zelda));
    WriteFile(dir / "tetris.gb", BuildRom(ListingSpec("TETRIS", 0x00, 0)));
    RomSpec copier = ListingSpec("COPIED GAME", 0x03, 1, 0x33);
    copier.newLicensee[0] = 'A';
    copier.newLicensee[1] = '4';
    copier.copierHeader = true;
    WriteFile(dir / "Copier Game.gb", BuildRom(copier));
    // Punctuation in both the file name and the title checks how ampersands and quotes come
    // through the listing.
    WriteFile(dir / "a&b.gb", BuildRom(ListingSpec("FISH & \"CHIPS\"", 0x1F, 0x52, 0xE4)));
    RomSpec pokemon = ListingSpec("POCKET MONSTERS", 0xFE, 9, 0x5D);
    pokemon.cgbFlag = 0xC0;
    WriteFile(dir / "Pok\xC3\xA9mon \xCE\xA9.gb", BuildRom(pokemon));
    RomSpec broken = ListingSpec("BROKEN");
    broken.logo = false;
    WriteFile(dir / "broken.gb", BuildRom(broken));
    // Not an image: 33000 bytes of 'n', so the listing also meets a file with no cartridge header.
    WriteFile(dir / "notes odd.txt", Bytes(33000, 'n'));
    WriteFile(dir / "<x>.gb", BuildRom(ListingSpec("lower case", 0x19, 3)));
    WriteFile(dir / "Super Long File Name.gb", BuildRom(ListingSpec("TETRIS", 0x01, 2)));
    RomSpec small = ListingSpec("SMALL");
    // At 16384 bytes, half the default 32768, this is the one file below the listed length, so it
    // is left out of the listing.
    small.imageSize = 16384;
    WriteFile(dir / "small.gb", BuildRom(small));  // below the listed length
}

}  // namespace tarvik::test
