// Writes the sample folder: one small image for each part of the main
// window's panel and each command, made by the same builder the tests use,
// so that a first start shows what the program does and every command can be
// tried on files that may be changed freely.
//
//   tarvik_make_samples DIR
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "support/ips_builder.h"
#include "support/rom_builder.h"

namespace {

namespace fs = std::filesystem;
using tarvik::test::Bytes;
using tarvik::test::RomSpec;

constexpr std::size_t kTitleAt = 0x134;
constexpr std::size_t kLogoAt = 0x104;
constexpr std::size_t kHeaderEnd = 0x150;

RomSpec Plain() {
    RomSpec spec;
    spec.title = "PLAIN GAME";
    spec.cartType = 0x01;  // MBC1
    spec.fillSeed = 11;
    return spec;
}

// Gives the plain image a new title with its checksums right: one record
// over the header from the title on, which holds both checksums too (the
// rest of the image stays as it is).
Bytes TitlePatch() {
    RomSpec spec = Plain();
    spec.title = "PATCHED GAME";
    const Bytes patched = tarvik::test::BuildRom(spec);
    const Bytes header(patched.begin() + kTitleAt, patched.begin() + kHeaderEnd);
    return tarvik::test::IpsPatch({tarvik::test::IpsData(kTitleAt, header)});
}

void Write(const fs::path& dir, const std::string& name, const Bytes& bytes) {
    tarvik::test::WriteFile(dir / name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvik_make_samples DIR\n");
        return 2;
    }
    try {
        const fs::path dir = argv[1];
        fs::create_directories(dir);

        Write(dir, "plain.gb", tarvik::test::BuildRom(Plain()));
        Write(dir, "plain.ips", TitlePatch());

        RomSpec color;
        color.title = "COLOR GAME";
        color.cgbFlag = 0x80;   // colour, and plays on the original too
        color.cartType = 0x1B;  // MBC5+RAM+BATTERY
        color.imageSize = 65536;
        color.romSizeCode = 0x01;
        color.sramSizeCode = 0x02;
        color.fillSeed = 12;
        Write(dir, "color.gbc", tarvik::test::BuildRom(color));

        RomSpec sgb;
        sgb.title = "SUPER GB GAME";
        sgb.sgbFlag = 0x03;
        sgb.oldLicensee = 0x33;  // the code that lets the Super Game Boy functions work
        sgb.newLicensee[0] = '0';
        sgb.newLicensee[1] = '1';
        sgb.cartType = 0x03;  // MBC1+RAM+BATTERY
        sgb.sramSizeCode = 0x02;
        sgb.fillSeed = 13;
        Write(dir, "super-game-boy.gb", tarvik::test::BuildRom(sgb));

        RomSpec copier;
        copier.title = "COPIER GAME";
        copier.copierHeader = true;
        copier.destination = 0x00;  // Japan
        copier.fillSeed = 14;
        Write(dir, "copier-header.gb", tarvik::test::BuildRom(copier));

        RomSpec wrong;
        wrong.title = "WRONG SUMS";
        wrong.version = 0x01;
        wrong.fillSeed = 15;
        Bytes wrongImage = tarvik::test::BuildRom(wrong);
        // Each stored sum off from the right one.
        wrongImage[0x14D] ^= 0x5A;
        wrongImage[0x14E] ^= 0x12;
        wrongImage[0x14F] ^= 0x34;
        Write(dir, "wrong-checksums.gb", wrongImage);

        RomSpec damaged;
        damaged.title = "DAMAGED LOGO";
        damaged.fillSeed = 16;
        Bytes damagedImage = tarvik::test::BuildRom(damaged);
        // A few scrambled logo bytes, as a bad dump or a careless edit leaves
        // them; the checksums are right for the bytes as they are.
        for (std::size_t i = kLogoAt + 8; i < kLogoAt + 16; ++i) {
            damagedImage[i] = static_cast<std::uint8_t>(~damagedImage[i]);
        }
        tarvik::test::FixChecksums(damagedImage);
        Write(dir, "damaged-logo.gb", damagedImage);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvik_make_samples: %s\n", e.what());
        return 1;
    }
    return 0;
}
