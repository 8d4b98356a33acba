// The least work that judging a directory of images needs: list the
// directory, then for each file take its length, open it, read the 48 logo
// bytes once and close it. The yardstick for the catalogue's scan and
// listing benchmarks; prints how many images it recognised.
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
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: minimal_scan DIR\n");
        return 2;
    }
    std::printf("%zu\n", MinimalScan(argv[1]));
    return 0;
}
#endif
