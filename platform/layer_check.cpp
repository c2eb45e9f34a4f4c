// The entry of the programs that check the layers and the SDL module: each
// links one layer's code whole with the layers below it alone (the module's
// with backend/ and SDL), so that a call from a layer to one above it, or
// from the module to what the program does not give it, fails the build.
int main() { return 0; }
