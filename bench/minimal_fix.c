/* The least a checksum fixer does to one image, in plain C with the C library
 * only: read the whole file into memory, sum the header complement and the
 * global checksum byte by byte, compare them with the stored ones, write the
 * ones that differ back and print one line. The yardstick for the start-up
 * and the fix of tarvik-cli (bench/cli_startup.sh); built at -O2.
 *
 *   minimal_fix FILE
 *   minimal_fix --version
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kHeaderChecksum = 0x14D, kGlobalChecksum = 0x14E, kHeaderEnd = 0x150 };

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: minimal_fix FILE | --version\n");
        return 2;
    }
    if (strcmp(argv[1], "--version") == 0) {
        puts("minimal_fix 1.0");
        return 0;
    }
    const char* path = argv[1];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(path);
        return 2;
    }
    if (st.st_size < kHeaderEnd) {
        fprintf(stderr, "%s: too short\n", path);
        close(fd);
        return 1;
    }
    size_t size = (size_t)st.st_size;
    unsigned char* rom = malloc(size);
    if (rom == NULL) {
        fprintf(stderr, "%s: out of memory\n", path);
        close(fd);
        return 2;
    }
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, rom + got, size - got);
        if (n <= 0) {
            perror(path);
            free(rom);
            close(fd);
            return 2;
        }
        got += (size_t)n;
    }
    close(fd);

    unsigned char header = 0;
    for (size_t i = 0x134; i < kHeaderChecksum; ++i) {
        header = (unsigned char)(header - rom[i] - 1);
    }
    /* Every byte but the two of the global checksum, with the header
     * checksum byte as it will be written. */
    unsigned int sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum += rom[i];
    }
    sum = sum - rom[kGlobalChecksum] - rom[kGlobalChecksum + 1] - rom[kHeaderChecksum] + header;
    const unsigned short global = (unsigned short)sum;
    const unsigned short stored =
        (unsigned short)(rom[kGlobalChecksum] << 8 | rom[kGlobalChecksum + 1]);

    if (rom[kHeaderChecksum] == header && stored == global) {
        printf("%s: checksums OK\n", path);
    } else {
        unsigned char fields[3] = {header, (unsigned char)(global >> 8), (unsigned char)global};
        fd = open(path, O_WRONLY | O_CLOEXEC);
        int ok =
            fd >= 0 && pwrite(fd, fields, sizeof fields, kHeaderChecksum) == (ssize_t)sizeof fields;
        if (fd >= 0 && close(fd) != 0) {
            ok = 0;
        }
        if (!ok) {
            perror(path);
            free(rom);
            return 2;
        }
        printf("%s: header $%02X -> $%02X, global $%04X -> $%04X\n", path, rom[kHeaderChecksum],
               header, stored, global);
    }
    free(rom);
    return 0;
}
