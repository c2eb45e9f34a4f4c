// What the fuzz targets share: a check that stops the run with a message,
// and a private folder for the profile file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Stops the run (a crash to libFuzzer and to the replay driver) when a
// property does not hold.
#define FUZZ_CHECK(cond, ...)                                                                   \
    do {                                                                                        \
        if (!(cond)) fuzz::Fail(__FILE__, __LINE__, #cond __VA_OPT__(, ) __VA_ARGS__, nullptr); \
    } while (0)

// The entry that libFuzzer and the replay driver call with each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace fuzz {

[[noreturn]] void Fail(const char *file, int line, const char *cond, const char *detail, ...);

// A folder of this process's own, in memory when /dev/shm exists, set as
// XDG_CONFIG_HOME so that "control.ini" resolves into <folder>/wubrix. It is
// removed when the process ends.
const std::string &ConfigHome();
// The full path of "control.ini" there.
std::string IniPath();

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string &path);
void WriteWholeFile(const std::string &path, const std::string &bytes);

}  // namespace fuzz
