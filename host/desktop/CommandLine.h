#pragma once
// The desktop command line: every option in one table, parsed into Options. Errors name the option
// and the bad value; the caller prints them and exits with code 2.
#include <string>
#include <vector>

#include "Options.h"

namespace host {

class CommandLine {
public:
    struct Result {
        bool ok = false;
        Options options;
        std::string error;  // one line, without the program name
    };

    // Arguments after the program name. Values go as "--opt VALUE" or "--opt=VALUE".
    static Result parse(const std::vector<std::string>& args);
    static Result parse(int argc, char** argv);

    static std::string usage();
    static std::string versionLine();  // "ridgeline 3.61.69"
};

}  // namespace host
