// Finding and loading the private modules. They live in the program's own
// library folder, which the program's RUNPATH names: the build folder's
// lib/wubrix/ in a build tree, $ORIGIN/../lib/<architecture>/wubrix once
// installed. The dynamic linker's list of the program's search folders
// gives it; each is tried with a whole path, as the sanitizers' dlopen
// would not read the program's RUNPATH for a bare name.
#include "backend/module.h"
#include "backend/printable.h"
#include "build_id.h"
#include "system/system_shared.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>  // program_invocation_short_name
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace plat {
namespace {

// A module built for coverage-guided fuzzing hands its coverage counters
// to the fuzzer when it is loaded, and the fuzzer reads them after every
// input: unloading a refused one would leave it reading unmapped memory.
#if defined(__has_feature)
#if __has_feature(coverage_sanitizer)
#define KEEP_REFUSED_MODULES 1
#endif
#endif
#ifndef KEEP_REFUSED_MODULES
#define KEEP_REFUSED_MODULES 0
#endif

// The folders where the dynamic linker looks for the program's libraries,
// its RUNPATH first; whole paths only (an empty entry of a RUNPATH is the
// working folder, no place to load code from).
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    void *self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size;
    if (!self) return folders;
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) != 0) {
        dlclose(self);
        return folders;
    }
    std::vector<char> buffer(size.dls_size);
    auto *info = reinterpret_cast<Dl_serinfo *>(buffer.data());
    if (dlinfo(self, RTLD_DI_SERINFOSIZE, info) == 0 && dlinfo(self, RTLD_DI_SERINFO, info) == 0)
        for (unsigned i = 0; i < info->dls_cnt; i++)
            if (info->dls_serpath[i].dls_name[0] == '/') folders.push_back(info->dls_serpath[i].dls_name);
    dlclose(self);
    return folders;
}

void *Load(const char *file, const char *entry) {
    const std::string path = LibraryFile(file);
    const char *name = program_invocation_short_name;
    if (path.empty()) return nullptr;
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "%s: cannot load %s\n", name, Printable(dlerror()).c_str());
        return nullptr;
    }
    auto *build = static_cast<const char *>(dlsym(module, WUBRIX_MODULE_BUILD_SYMBOL));
    void *result = dlsym(module, entry);
    if (!build || !result)
        std::fprintf(stderr, "%s: %s is not a module of this program\n", name, Printable(path).c_str());
    else if (std::strcmp(build, WUBRIX_BUILD_ID) != 0)
        std::fprintf(stderr, "%s: %s is of another build (%s), the program of %s\n", name, Printable(path).c_str(),
                     Printable(build).c_str(), WUBRIX_BUILD_ID);
    else
        return result;
    if (!KEEP_REFUSED_MODULES) dlclose(module);
    return nullptr;
}

}  // namespace

std::string LibraryFile(const char *file) {
    for (const std::string &folder : SearchFolders())
        if (access((folder + "/" + file).c_str(), F_OK) == 0) return folder + "/" + file;
    std::fprintf(stderr, "%s: %s is missing from the program's library folder\n", program_invocation_short_name,
                 Printable(file).c_str());
    return "";
}

void *ModuleEntry(const char *file, const char *entry) {
    static std::map<std::string, void *> loaded;
    const std::string key = std::string(file) + ':' + entry;
    auto it = loaded.find(key);
    if (it == loaded.end()) it = loaded.emplace(key, Load(file, entry)).first;
    return it->second;
}

}  // namespace plat
