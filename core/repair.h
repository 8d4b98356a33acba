// Attempt repair: writing the boot logo back into a damaged header.
#pragma once

#include <filesystem>

#include "core/result.h"

namespace tarvik::core {

// Writes the 48 logo bytes at 0x104, or 0x304 when `copierHeader`. A file that
// already holds them there is not written.
Status WriteBootLogo(const std::filesystem::path& path, bool copierHeader);

}  // namespace tarvik::core
