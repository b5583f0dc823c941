/*
 * Joins the host's site name and a fixed path into an https address; without a host, site or path
 * it stays empty, and open then only logs.
 */
#include "menus/MakerPages.h"

#include "app/HostBridge.h"
#include "base/Log.h"

namespace makerpages {

std::string url(const char* path) {
    HostBridge* bridge = HostBridge::current();
    std::string site = bridge ? bridge->webSite() : std::string();
    if (site.empty() || !path) return std::string();
    return "https://" + site + path;
}

void open(const char* path) {
    std::string page = url(path);
    if (page.empty()) {
        rl::log("no web site known to the host: %s not opened", path ? path : "(null)");
        return;
    }
    openURLJNI(page.c_str());
}

}  // namespace makerpages
