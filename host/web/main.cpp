// The web host's entry point: everything happens in WebHost.
#include "WebHost.h"

int main(int argc, char** argv) { return host::WebHost::main(argc, argv); }
