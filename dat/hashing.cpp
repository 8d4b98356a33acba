#include "dat/hashing.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/header.h"
#include "dat/archive.h"

namespace tarvik::dat {

namespace fs = std::filesystem;

namespace {

// Small enough that each digest's pass over a block finds it in the cache.
constexpr std::size_t kBlock = 256 * 1024;
// Sharing the digests between two threads pays from this size on, and is
// done up to the other (the bytes are held in memory meanwhile).
constexpr std::uint64_t kSplitFrom = 1024 * 1024;
constexpr std::uint64_t kSplitUpTo = 64ull << 20;

using Share = Hasher::Share;

// Both hashers (image and whole file) take the same bytes after the header.
void Feed(Hasher& image, std::optional<Hasher>& whole, ByteSpan bytes, Share share) {
    image.Update(bytes, share);
    if (whole) {
        whole->Update(bytes, share);
    }
}

Expected<Done> HashBlocks(ByteSource& source, std::uint64_t length, Hasher& image,
                          std::optional<Hasher>& whole) {
    thread_local std::vector<std::uint8_t> buffer(kBlock);
    while (length > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, kBlock));
        const std::span<std::uint8_t> block(buffer.data(), n);
        if (auto read = ReadExactly(source, block); !read) {
            return read.error();
        }
        Feed(image, whole, block, Share::All);
        length -= n;
    }
    return Done{};
}

// The same with MD5 on a helper thread: the bytes are read once, into
// memory, then the helper runs MD5 over all of them while this thread runs
// the other digests block by block. The two meet only at the end, so neither
// waits for the other when the machine is busy.
Expected<Done> HashSplit(ByteSource& source, std::uint64_t length, Hasher& image,
                         std::optional<Hasher>& whole) {
    thread_local std::vector<std::uint8_t> buffer;
    buffer.resize(static_cast<std::size_t>(length));
    if (auto read = ReadExactly(source, buffer); !read) {
        return read.error();
    }
    const ByteSpan all(buffer);
    auto md5 = [&] { Feed(image, whole, all, Share::Md5Only); };
    std::thread helper;
    try {
        helper = std::thread(md5);
    } catch (const std::system_error&) {
        md5();  // no second thread: this one does it
    }
    for (std::size_t at = 0; at < all.size(); at += kBlock) {
        Feed(image, whole, all.subspan(at, std::min(kBlock, all.size() - at)), Share::AllButMd5);
    }
    if (helper.joinable()) {
        helper.join();
    }
    return Done{};
}

Expected<ImageDigests> Finish(Hasher& image, std::optional<Hasher>& whole) {
    auto imageDigests = image.Finish();
    if (!imageDigests) {
        return imageDigests.error();
    }
    ImageDigests result{*imageDigests, std::nullopt};
    if (whole) {
        auto wholeDigests = whole->Finish();
        if (!wholeDigests) {
            return wholeDigests.error();
        }
        result.whole = *wholeDigests;
    }
    return result;
}

ItemDigests Item(std::string display, std::string name, bool inArchive,
                 Expected<ImageDigests> digests) {
    return ItemDigests{std::move(display), std::move(name), inArchive, std::move(digests)};
}

}  // namespace

Expected<ImageDigests> HashImage(ByteSource& source, unsigned kinds, bool split) {
    std::uint64_t length = source.length();
    const bool headered = core::CopierOffsetFor(length) == core::kCopierHeaderSize;
    Hasher image(kinds);
    std::optional<Hasher> whole;
    if (headered) {
        whole.emplace(kinds);
        std::array<std::uint8_t, core::kCopierHeaderSize> header{};
        if (auto read = ReadExactly(source, header); !read) {
            return read.error();
        }
        whole->Update(header);
        length -= header.size();
    }
    const bool worthSplitting = split && (kinds & kMd5) != 0 && (kinds & ~unsigned{kMd5}) != 0 &&
                                length >= kSplitFrom && length <= kSplitUpTo;
    auto hashed = worthSplitting ? HashSplit(source, length, image, whole)
                                 : HashBlocks(source, length, image, whole);
    if (!hashed) {
        return hashed.error();
    }
    if (auto end = ExpectEnd(source); !end) {
        return end.error();
    }
    return Finish(image, whole);
}

PathDigests HashPath(const fs::path& path, unsigned kinds, bool split) {
    PathDigests result{path, std::nullopt, {}};
    const std::string display = path.string();
    if (!IsZipName(path)) {
        auto source = OpenFile(path);
        if (!source) {
            result.problem = source.error();
            return result;
        }
        result.items.push_back(
            Item(display, path.filename().string(), false, HashImage(**source, kinds, split)));
        return result;
    }
    auto archive = Archive::Open(path);
    if (!archive) {
        result.problem = archive.error();
        return result;
    }
    for (const auto& member : archive->members()) {
        const auto slash = member.name.find_last_of('/');
        std::string name = slash == std::string::npos ? member.name : member.name.substr(slash + 1);
        auto source = archive->OpenMember(member);
        result.items.push_back(Item(
            display + "/" + member.name, std::move(name), true,
            source ? HashImage(**source, kinds, split) : Expected<ImageDigests>(source.error())));
    }
    return result;
}

void HashPaths(const std::vector<fs::path>& paths, unsigned kinds,
               const std::function<void(PathDigests&&)>& onResult,
               const std::function<bool()>& stop) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto workers = static_cast<unsigned>(std::min<std::size_t>(cores, paths.size()));
    if (workers <= 1) {
        // One file at a time: its digests may share the cores instead.
        for (const auto& path : paths) {
            onResult(HashPath(path, kinds, cores > 1));
            if (stop && stop()) {
                return;
            }
        }
        return;
    }

    std::vector<std::optional<PathDigests>> results(paths.size());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < paths.size(); i = next++) {
            PathDigests digests{paths[i], std::nullopt, {}};
            try {
                digests = HashPath(paths[i], kinds, false);
            } catch (const std::exception& e) {
                digests.problem = Problem{std::string("could not be hashed (") + e.what() + ")"};
            }
            {
                const std::lock_guard lock(mutex);
                results[i] = std::move(digests);
            }
            ready.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    try {
        for (unsigned t = 0; t < workers; ++t) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        if (threads.empty()) {
            work();  // no thread could start: this one does the work
        }
    }
    // Whatever happens to the results, the workers are stopped and joined.
    struct Join {
        std::vector<std::thread>& threads;
        std::atomic<std::size_t>& next;
        std::size_t end;
        ~Join() {
            next = end;
            for (auto& thread : threads) {
                thread.join();
            }
        }
    } join{threads, next, paths.size()};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return results[i].has_value(); });
        PathDigests digests = std::move(*results[i]);
        results[i].reset();
        lock.unlock();
        onResult(std::move(digests));
        if (stop && stop()) {
            return;  // the workers finish the files they hold and take no more
        }
    }
}

}  // namespace tarvik::dat
