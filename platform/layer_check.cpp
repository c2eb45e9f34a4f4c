// The entry of the programs that check the layers and the backends: each
// links one part's code whole with what it stands on alone (a layer with
// the layers below it, a backend with backend/ and its own libraries), so
// that a call from a part to one above it fails the build. An undefined
// reference in layer_check_<part> names such a call: the code belongs in a
// layer that may make it, or what it calls in a layer below.
int main() { return 0; }
