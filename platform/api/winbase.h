// System services: far addresses, the texts of Windows ANSI, the profile
// files, and the extensions of this platform.
#pragma once

#include "windef.h"

// ---- Far addresses -----------------------------------------------------
// A 32-bit lParam cannot hold a pointer of this machine, so messages and
// hooks that pass an address pass a far address: a 32-bit value that names
// the pointer for as long as the call that made it lasts.
LPVOID GetFarPointer(LPARAM farAddress);
// A procedure's far address, as GWL_WNDPROC carries it (GetWindowLong,
// SetWindowLong): it names the procedure for the life of the process; 0
// for none. GetFarProc gives the procedure back, null for an address that
// names none.
LONG GetProcFarAddress(FARPROC proc);
FARPROC GetFarProc(LONG farAddress);

// ---- Texts (Windows ANSI, code page 1252) ------------------------------
int lstrlen(LPCSTR s);
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);
int lstrcmpi(LPCSTR a, LPCSTR b);
LPSTR AnsiUpper(LPSTR s);
LPSTR AnsiLower(LPSTR s);
int wsprintf(LPSTR buf, LPCSTR format, ...);
int MulDiv(int a, int b, int c);

// ---- Profile files -----------------------------------------------------
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int size, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- Extensions of this platform ---------------------------------------
// A one-line account of the last profile write or read that failed: the
// file's full path and the reason ("/home/u/.config/wubrix/control.ini:
// Permission denied"). Returns its length; 0 when none has failed.
int GetLastProfileError(LPSTR buf, int size);

// What the last GetPrivateProfileInt or GetPrivateProfileString found. Both
// give their default in every case but the first; this tells a key that is
// not there from a file that could not be read.
#define PROFILE_READ_FOUND 0   // the key, in a file that was read
#define PROFILE_READ_NOKEY 1   // the file was read; the section or the key is not in it
#define PROFILE_READ_NOFILE 2  // there is no such file (or folder)
#define PROFILE_READ_FAILED 3  // the file is there and could not be read: GetLastProfileError says why
UINT GetLastProfileRead(void);
