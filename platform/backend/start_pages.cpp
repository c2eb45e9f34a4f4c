// The pages that only the program's start read, given back. The loader
// reads every library's symbol tables and relocations, and the start of
// run mode its resources, the display's setup and code that runs once;
// the kernel maps each such page (with the pages around it) into the
// process, where it stays, counted in the resident set, until the end. The
// read-only parts of the loaded files go back whole (MADV_DONTNEED): they
// are the files' own pages, still in the page cache, and those read again
// come back at that read, without the disk. A writable part (data, or
// what the loader relocated) keeps its pages.
#include <elf.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "backend/start_pages.h"

namespace plat {

namespace {

// An object whose code the loader relocated in place has written pages
// in its read-only parts too.
bool HasTextRelocations(const dl_phdr_info &info) {
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        if (info.dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        const auto *d = reinterpret_cast<const ElfW(Dyn) *>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
        for (; d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL))) return true;
    }
    return false;
}

int GiveBackObject(dl_phdr_info *info, size_t, void *) {
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // The kernel's own code in the process (the vDSO) is no file's.
    if (info->dlpi_addr == getauxval(AT_SYSINFO_EHDR) || HasTextRelocations(*info)) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W)) continue;
        // Its whole pages only: a page it shares with a writable part is that part's.
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t from = (start + page - 1) & ~(page - 1), to = (start + segment.p_memsz) & ~(page - 1);
        if (from < to) madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
    }
    return 0;
}

}  // namespace

void GiveBackStartPages() { dl_iterate_phdr(GiveBackObject, nullptr); }

}  // namespace plat
