// The maker's web addresses: one site, and every page the programs open built on it. The real
// site is not known to us, so the address is a placeholder kept in this one place.
#pragma once

#include <string>
#include <string_view>

namespace qvx {

inline constexpr std::string_view kMakerSite = "https://www.qvx.example/";
// The site as the compile window's link shows it.
inline constexpr std::string_view kMakerSiteText = "www.qvx.example";

// A page of the maker's site, by its path below the site.
inline std::string MakerPage(std::string_view page)
{
    return std::string(kMakerSite) + std::string(page);
}

inline constexpr std::string_view kNewsPage = "news.shtml";
inline constexpr std::string_view kDataSheetPage = "data.shtml";
inline constexpr std::string_view kDownloadPage = "download.shtml";
inline constexpr std::string_view kPicResourcesPage = "picresources.shtml";
inline constexpr std::string_view kProductPage = "product.shtml";
// The update page, asked which versions are current.
inline constexpr std::string_view kUpdatePage = "cgi-bin/update.cgi?software=VERSIONS";

} // namespace qvx
