#pragma once
// The game's questions to the application around it (web pages, ads, sharing, the package name).
// The desktop host and the phone host each install one implementation at start-up.
#include <string>

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Empty when the host cannot tell.
    virtual std::string packageName() = 0;
    virtual void openURL(const std::string& url) = 0;
    // The host name of the maker's web site, a setting of the application; empty when unknown.
    virtual std::string webSite() { return std::string(); }
    virtual int geneAD(int code) = 0;
    virtual void shareME() = 0;
    virtual int hasGS(int code) = 0;

    static void install(HostBridge* bridge);  // not owned
    static HostBridge* current();             // null until a host installs one
};

// The calls the game makes, under their historical names. Without an installed bridge they answer
// as a host without the methods would: null package name, geneAD and hasGS 1.
const char* findPackageNameJNI();  // valid until the next call
void openURLJNI(const char* url);
int geneADJNI(int code);
void shareMEJNI();
int hasGSJNI(int code);
