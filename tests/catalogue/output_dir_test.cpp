#include "catalogue/output_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/rom_builder.h"
#include "support/temp_dir.h"

namespace tarvik::catalogue {
namespace {

namespace fs = std::filesystem;

TEST(ListingOutputDir, ProgramDirectoryFirstThenUserData) {
    test::TempDir tmp;
    test::WriteFile(tmp / "a-file", test::Bytes{'x'});
    const fs::path userData = tmp / "share" / "Tarvik" / "Tarvik";

    EXPECT_EQ(ListingOutputDir(tmp.path(), userData), tmp.path());
    EXPECT_FALSE(fs::exists(userData));  // created only when needed

    // A directory below a regular file cannot be created, not even by root.
    EXPECT_EQ(ListingOutputDir(tmp / "a-file" / "bin", userData), userData);
    EXPECT_TRUE(fs::is_directory(userData));
    EXPECT_EQ(ListingOutputDir("/proc", userData), userData);

    EXPECT_EQ(ListingOutputDir(tmp / "a-file" / "bin", tmp / "a-file" / "data"), fs::path());
    EXPECT_TRUE(fs::directory_iterator(tmp.path()) != fs::directory_iterator());
    for (const auto& e : fs::directory_iterator(tmp.path())) {
        EXPECT_NE(e.path().filename().string().rfind(".Tarvik", 0), 0u) << "probe left behind";
    }
}

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultUserDataDir, FollowsXdgDataHomeElseHome) {
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DefaultUserDataDir(), fs::path("/data/xdg/Tarvik/Tarvik"));
    }
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", unusable);
        EXPECT_EQ(DefaultUserDataDir(), fs::path("/home/tester/.local/share/Tarvik/Tarvik"));
    }
}

}  // namespace
}  // namespace tarvik::catalogue
