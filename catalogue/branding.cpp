#include "catalogue/branding.h"

namespace tarvik::catalogue::branding {

const std::string_view kSubtitle = "The Gameboy ROM Tool and Lister";
const std::string_view kTextCredits = "Code, Graphics and Design";
const std::string_view kYear = "2026";
const std::string_view kHtmlComment = "Gameboy ROM Listing made with love by ZyNDaRaX";
const std::string_view kHtmlCredits = "Code, Graphics and Design by";
const std::string_view kFooterCredit = "v2.1 - (c) 2026 ZyNDaRaX";
const std::string_view kSlogan = "ZyNDaRaX - keeping every cartridge in its place";
// Both set at build time (TARVIK_HOMEPAGE and TARVIK_CONTACT).
const std::string_view kWebPage = TARVIK_HOMEPAGE;
const std::string_view kEmail = TARVIK_CONTACT;

// The texts of lines 3 to 5 stand one space after the art; the art of the
// third line ends at column 31, so its tag starts at column 33 of the listing
// (one leading space).
const std::array<std::string_view, 6> kBanner = {
    "  _____                  __ __",
    " /_  _/____  ____ _  __ /_// /__",
    "  / / / _ / / __/| |/ // // /_/ < Tarvik9x: The Gameboy ROM Tool and Lister",
    " / / / /_/// /   |   // // _ \\ v2.1 Code, Graphics and Design",
    "/_/  \\___//_/    |__//_//_/ \\_\\ ZyNDaRaX 2026",
    "-------------------------------",
};

}  // namespace tarvik::catalogue::branding
