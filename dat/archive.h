// Zip archives read in place: members are streamed from the archive, never
// extracted to disk, and a member is refused before it is read when its stated
// size or its compression ratio is beyond reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dat/problem.h"
#include "dat/source.h"

namespace tarvik::dat {

// A member whose stated size is over this is not read.
inline constexpr std::uint64_t kMaxMemberSize = 64ull << 20;
// Nor one whose stated size is over this many times its compressed size.
inline constexpr std::uint64_t kMaxCompressionRatio = 1000;

// A name ending in ".zip" (any case) is read as an archive.
bool IsZipName(const std::filesystem::path& path);

class Archive {
  public:
    struct Member {
        std::uint64_t index = 0;
        std::string name;  // as stored in the archive, converted to UTF-8
        std::uint64_t size = 0;
        std::uint64_t compressedSize = 0;
    };

    static Expected<Archive> Open(const std::filesystem::path& path);
    ~Archive();
    Archive(Archive&&) noexcept;
    Archive& operator=(Archive&&) noexcept;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // The archive's files in stored order; folder entries are left out.
    const std::vector<Member>& members() const { return members_; }

    // A stream of the member's bytes that never gives more than its stated
    // size. Refuses members over the size or ratio limits, and encrypted ones.
    // The stream must not outlive the archive.
    Expected<std::unique_ptr<ByteSource>> OpenMember(const Member& member) const;

  private:
    struct Handle;
    Archive() = default;
    std::unique_ptr<Handle> handle_;
    std::vector<Member> members_;
};

}  // namespace tarvik::dat
