// The desktop host's entry point: everything happens in DesktopHost.
#include "DesktopHost.h"

int main(int argc, char** argv) { return host::DesktopHost::main(argc, argv); }
