// Turns a file into a C++ source that holds its bytes, so that the
// programs carry their compiled resources inside them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: embed INPUT OUTPUT.cpp SYMBOL\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "embed: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    FILE *out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "embed: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out, "#include <cstddef>\n#include <cstdint>\n");
    std::fprintf(out, "extern const uint8_t %s[] = {", argv[3]);
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(out, "%s%u,", i % 24 ? "" : "\n", bytes[i]);
    std::fprintf(out, "\n0};\nextern const size_t %s_size = %zu;\n", argv[3], bytes.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
