/*
 * Opens a zip archive with libzip and lists its file members, skipping folder entries, with their
 * stated and compressed sizes. It hands out each member as a ByteSource that reads the member's
 * bytes. The Archive owns the zip_t through Handle, which discards it on destruction, and each
 * MemberSource holds a zip_file_t opened from that zip_t. OpenMember refuses a member that is too
 * large or too highly compressed before any byte is decompressed. MemberSource stops at the stated
 * size and then probes for extra bytes.
 */
#include "dat/archive.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

namespace tarvik::dat {

namespace {

std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

class MemberSource : public ByteSource {
  public:
    // left_ counts the bytes still allowed before the stated size is reached.
    MemberSource(zip_file_t* file, std::uint64_t size) : file_(file), size_(size), left_(size) {}
    ~MemberSource() override { zip_fclose(file_); }
    MemberSource(const MemberSource&) = delete;
    MemberSource& operator=(const MemberSource&) = delete;

    Expected<std::size_t> Read(std::span<std::uint8_t> into) override {
        if (into.empty()) {
            return std::size_t{0};
        }
        if (left_ == 0) {
            // Past the stated size nothing may follow. Asking for one more
            // byte also makes the library compare the member's checksum.
            std::uint8_t probe = 0;
            const zip_int64_t n = zip_fread(file_, &probe, 1);
            if (n < 0) {
                return Failure();
            }
            if (n > 0) {
                return Problem{"holds more than its stated size of " + std::to_string(size_) +
                               " bytes"};
            }
            return std::size_t{0};
        }
        // Reads never ask for more than the stated size, so a member longer than stated is caught
        // only by the probe once left_ reaches zero.
        const auto want = static_cast<zip_uint64_t>(std::min<std::uint64_t>(into.size(), left_));
        const zip_int64_t n = zip_fread(file_, into.data(), want);
        if (n < 0) {
            return Failure();
        }
        left_ -= static_cast<std::uint64_t>(n);
        return static_cast<std::size_t>(n);
    }
    std::uint64_t length() const override { return size_; }

  private:
    Problem Failure() const {
        return Problem{std::string("could not be read from the archive (") +
                       zip_file_strerror(file_) + ")"};
    }

    zip_file_t* file_;
    std::uint64_t size_;
    std::uint64_t left_;
};

}  // namespace

struct Archive::Handle {
    zip_t* zip = nullptr;
    // Moving an Archive moves the unique_ptr, so only the current owner's Handle closes the zip,
    // and zip_discard closes it without writing anything.
    ~Handle() {
        if (zip != nullptr) {
            zip_discard(zip);
        }
    }
};

bool IsZipName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".zip";
}

Archive::~Archive() = default;
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;

Expected<Archive> Archive::Open(const std::filesystem::path& path) {
    auto file = OpenFile(path);  // the same refusals as for any file
    if (!file) {
        return file.error();
    }
    int code = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks on the archive's structure; on
    // failure, libzip's code is put in code for ZipErrorText.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (zip == nullptr) {
        return Problem{"not a readable zip archive (" + ZipErrorText(code) + ")"};
    }
    Archive archive;
    // The Handle owns the zip before entries are listed, so an error return inside the loop still
    // discards it.
    archive.handle_ = std::make_unique<Handle>();
    archive.handle_->zip = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
            return Problem{std::string("not a readable zip archive (") + zip_strerror(zip) + ")"};
        }
        // An entry with no valid name, or one ending in '/', is skipped; each kept member records
        // its index so OpenMember opens that same entry.
        const std::string name = (st.valid & ZIP_STAT_NAME) != 0 ? st.name : "";
        if (name.empty() || name.back() == '/') {
            continue;  // a folder entry
        }
        Member member;
        member.index = static_cast<std::uint64_t>(i);
        member.name = name;
        // A size libzip cannot state reads as 0, which passes the ratio test and leaves the probe
        // after zero bytes to catch any content.
        member.size = (st.valid & ZIP_STAT_SIZE) != 0 ? st.size : 0;
        member.compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) != 0 ? st.comp_size : 0;
        archive.members_.push_back(std::move(member));
    }
    return archive;
}

Expected<std::unique_ptr<ByteSource>> Archive::OpenMember(const Member& member) const {
    if (member.size > kMaxMemberSize) {
        return Problem{"stated size of " + std::to_string(member.size) +
                       " bytes is over the limit of " + std::to_string(kMaxMemberSize) +
                       " bytes for a zip member; not read"};
    }
    // The size is bounded above, so the product cannot overflow.
    if (member.size > 0 && (member.compressedSize == 0 ||
                            (member.compressedSize < member.size &&
                             member.size > kMaxCompressionRatio * member.compressedSize))) {
        // A member stated as 1,000 bytes with compressedSize 0 is refused, as is one whose size
        // exceeds the ratio times its compressed size; a compressed size at or above the size
        // always passes.
        return Problem{"compressed over " + std::to_string(kMaxCompressionRatio) + ":1 (" +
                       std::to_string(member.compressedSize) + " bytes for " +
                       std::to_string(member.size) + "); not read"};
    }
    zip_file_t* file = zip_fopen_index(handle_->zip, member.index, 0);
    if (file == nullptr) {
        return Problem{std::string("could not be read from the archive (") +
                       zip_strerror(handle_->zip) + ")"};
    }
    // The MemberSource takes over file and closes it with zip_fclose when destroyed.
    return std::unique_ptr<ByteSource>(std::make_unique<MemberSource>(file, member.size));
}

}  // namespace tarvik::dat
