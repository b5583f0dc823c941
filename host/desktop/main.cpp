// The desktop host's entry point.
int main() { return 0; }
