/*
 * Splits a path at its slashes and creates the folders from the outermost inwards, so that each
 * parent exists before its child.
 */
#include "MakeFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <sstream>

bool makeFolders(const std::string& dir) {
    std::string path(!dir.empty() && dir[0] == '/' ? 1 : 0, '/');
    std::stringstream parts(dir);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        path += part + "/";
        if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}
