// The least work that judging a directory of images needs: list the
// directory, then for each file take its length, open it, read the 48 logo
// bytes once and close it. The yardstick for the catalogue's scan and
// listing benchmarks; prints how many images it recognised. Given a file
// as well, it also writes a listing's worth of bytes there as a listing is
// written (a temporary file beside it in 64 KiB writes, flushed to the
// disk, renamed over it): the yardstick for the listing command.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::size_t MinimalScan(const char* dirPath) {
    DIR* dir = opendir(dirPath);
    if (dir == nullptr) {
        return 0;
    }
    std::vector<std::string> names;
    while (const dirent* d = readdir(dir)) {
        if (d->d_name[0] != '.') {
            names.emplace_back(d->d_name);
        }
    }
    const int dfd = dirfd(dir);
    std::size_t images = 0;
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(dfd, name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode) || st.st_size < 32768) {
            continue;
        }
        const long offset = st.st_size % 1024 == 512 ? 512 + 0x104 : 0x104;
        const int fd = openat(dfd, name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::array<unsigned char, 48> logo{};
        if (pread(fd, logo.data(), logo.size(), offset) == 48) {
            std::int32_t sum = 0;
            for (std::size_t i = 0; i < logo.size(); ++i) {
                sum += static_cast<std::int32_t>(logo[i] * (i + 1) * 256);
            }
            images += sum == 39350272 ? 1 : 0;
        }
        close(fd);
    }
    closedir(dir);
    return images;
}

#ifndef TARVIK_MINIMAL_SCAN_NO_MAIN
namespace {

// A line of a text listing per image, as long as the listing's lines.
bool WriteListing(const std::string& path, std::size_t images) {
    constexpr std::size_t kLine = 74;
    constexpr std::size_t kBlock = 65536;
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    std::vector<char> block(kBlock, ' ');
    std::size_t left = images * kLine;
    bool ok = true;
    while (ok && left > 0) {
        const std::size_t n = left < kBlock ? left : kBlock;
        ok = write(fd, block.data(), n) == static_cast<ssize_t>(n);
        left -= n;
    }
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok && std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: minimal_scan DIR [LISTING]\n");
        return 2;
    }
    const std::size_t images = MinimalScan(argv[1]);
    if (argc == 3 && !WriteListing(argv[2], images)) {
        std::perror(argv[2]);
        return 1;
    }
    std::printf("%zu\n", images);
    return 0;
}
#endif
