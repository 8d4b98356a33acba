/*
 * Builds images from a RomSpec. The body is filled pseudo-randomly from a seed, header fields go
 * at fixed offsets, the checksums are recomputed, and a 512-byte copier header can go in front.
 * The file helpers throw on failure.
 */
#include "support/rom_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarvik::test {
namespace {
constexpr std::uint8_t kLogo[48] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};
}  // namespace

void FixChecksums(Bytes& file, std::size_t base) {
    // Grows a short file so that every header offset the sums touch exists.
    if (file.size() < base + 0x150) {
        file.resize(base + 0x150, 0);
    }
    unsigned header = 0;
    for (std::size_t i = 0x134; i <= 0x14C; ++i) {
        // For the header sum, start at 0 and subtract each byte plus one over 0x134..0x14C,
        // keeping only the low byte.
        header = header - file[base + i] - 1;
    }
    file[base + 0x14D] = static_cast<std::uint8_t>(header & 0xFF);
    std::uint32_t sum = 0;
    for (std::size_t i = base; i < file.size(); ++i) {
        if (i != base + 0x14E && i != base + 0x14F) {
            // The global sum covers every byte from base to the end except its own two, and is
            // stored high byte first.
            sum += file[i];
        }
    }
    file[base + 0x14E] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
    file[base + 0x14F] = static_cast<std::uint8_t>(sum & 0xFF);
}

Bytes BuildRom(const RomSpec& spec) {
    // The image has at least 0x150 bytes while it is built, so the header writes below stay in
    // bounds even for tiny images.
    Bytes image(std::max<std::size_t>(spec.imageSize, 0x150), 0);
    std::uint32_t state = spec.fillSeed;
    for (std::size_t i = 0x150; i < image.size(); ++i) {
        state = state * 1103515245u + 12345u;
        image[i] = static_cast<std::uint8_t>(state >> 24);
    }
    if (spec.logo) {
        std::copy(std::begin(kLogo), std::end(kLogo), image.begin() + 0x104);
    }
    for (std::size_t i = 0; i < 16 && i < spec.title.size(); ++i) {
        image[0x134 + i] = static_cast<std::uint8_t>(spec.title[i]);
    }
    // A 16-character title keeps its last byte unless a colour flag is set.
    if (spec.cgbFlag != 0 || spec.title.size() < 16) {
        image[0x143] = spec.cgbFlag;
    }
    image[0x144] = spec.newLicensee[0];
    image[0x145] = spec.newLicensee[1];
    image[0x146] = spec.sgbFlag;
    image[0x147] = spec.cartType;
    image[0x148] = spec.romSizeCode;
    image[0x149] = spec.sramSizeCode;
    image[0x14A] = spec.destination;
    image[0x14B] = spec.oldLicensee;
    image[0x14C] = spec.version;
    image.resize(spec.imageSize, 0);  // a tiny image keeps only what fits
    // A truncated image is left without sums, because FixChecksums would grow it back to 0x150
    // bytes.
    if (spec.fixChecksums && image.size() >= 0x150) {
        FixChecksums(image, 0);
    }
    if (!spec.copierHeader) {
        return image;
    }
    Bytes file(512, 0);
    // The size in 131072-byte units, times 16: 262144 bytes gives 2 * 16 = 32, and the default
    // 32768 gives 0.
    file[0] = static_cast<std::uint8_t>((spec.imageSize / 131072) * 16);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

Bytes Rom(const std::function<void(RomSpec&)>& edit) {
    RomSpec spec;
    if (edit) {
        edit(spec);
    }
    return BuildRom(spec);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace tarvik::test
