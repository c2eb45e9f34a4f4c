// Far addresses: 32-bit names for pointers, so that an lParam can carry an
// address as it did on the 16-bit platform.
#pragma once

#include "windows.h"

namespace plat {

// Names a pointer for as long as the FarRef lives.
class FarRef {
public:
    explicit FarRef(const void *p);
    ~FarRef();
    FarRef(const FarRef &) = delete;
    FarRef &operator=(const FarRef &) = delete;
    LPARAM lparam() const { return value_; }

private:
    LPARAM value_;
};

}  // namespace plat
