#pragma once
// Pages of the maker's web site. The site's host name is a setting of the host application; only
// the paths below belong to the game.
#include <string>

namespace makerpages {
constexpr const char* kHome = "/";
constexpr const char* kHomeCN = "/index_cn.html";
constexpr const char* kPrivacyCN = "/privacy_policy.html";
constexpr const char* kPrivacy = "/privacypolicy.html";
constexpr const char* kUserAgreement = "/user_agreement.html";

// "https://<site><path>"; empty when the host knows no site.
std::string url(const char* path);
// Asks the host to open the page; without a site it is logged and nothing opens.
void open(const char* path);
}  // namespace makerpages
