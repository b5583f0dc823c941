// The installed host bridge and the game's calls into it under their historical names.
#include "app/HostBridge.h"

namespace {
HostBridge* g_bridge = nullptr;
// findPackageNameJNI hands out a C string; it lives here until the next call.
std::string g_packageName;
}  // namespace

void HostBridge::install(HostBridge* bridge) { g_bridge = bridge; }

HostBridge* HostBridge::current() { return g_bridge; }

const char* findPackageNameJNI() {
    if (!g_bridge) return nullptr;
    g_packageName = g_bridge->packageName();
    return g_packageName.empty() ? nullptr : g_packageName.c_str();
}

void openURLJNI(const char* url) {
    if (g_bridge && url) g_bridge->openURL(url);
}

// A host without the ad manager lets everything through: answer 1.
int geneADJNI(int code) { return g_bridge ? g_bridge->geneAD(code) : 1; }

void shareMEJNI() {
    if (g_bridge) g_bridge->shareME();
}

int hasGSJNI(int code) { return g_bridge ? g_bridge->hasGS(code) : 1; }
