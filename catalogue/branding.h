// The product's own texts: banner art, subtitle, credits, slogan, addresses.
// Kept here, in one place, for the listings, the About window and the CLI.
#pragma once

#include <array>
#include <string_view>

namespace tarvik::catalogue::branding {

inline constexpr std::string_view kProductName = "Tarvik";
inline constexpr std::string_view kVersionText = "v2.1";
inline constexpr std::string_view kMaker = "ZyNDaRaX";

extern const std::string_view kSubtitle;      // the product's subtitle
extern const std::string_view kTextCredits;   // credits on line 4 of the text banner
extern const std::string_view kYear;          // year of release
extern const std::string_view kHtmlComment;   // credit naming the maker (HTML line 2)
extern const std::string_view kHtmlCredits;   // credits text (HTML line 10)
extern const std::string_view kFooterCredit;  // credit naming the maker (footer)
extern const std::string_view kSlogan;        // slogan naming the maker (closing comment)
extern const std::string_view kWebPage;       // the maker's web page address
extern const std::string_view kEmail;         // the maker's e-mail address

// The six banner lines of the text listing, without the leading space and line end.
extern const std::array<std::string_view, 6> kBanner;

}  // namespace tarvik::catalogue::branding
