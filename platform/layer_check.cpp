// The entry of the programs that check the layers: each links one layer's
// code whole with the layers below it alone, so that a call from a layer to
// one above it fails the build.
int main() { return 0; }
