// Password protection: the encoded form of the password, the password
// prompt with its invalid-password notice, and the change-password dialog.
#pragma once

#include "windows.h"

// A password is at most this many characters; each buffer that holds one,
// typed or encoded, has room for them and the terminating zero.
#define PASSWORD_LIMIT 20
#define PASSWORD_BUFFER_SIZE (PASSWORD_LIMIT + 1)

// The encoded form: upper-cased, then scrambled in place, length kept.
extern const BYTE PasswordStartMask;
void EncodePassword(LPSTR text);
void ScramblePassword(LPSTR text);
BOOL MixPasswordChar(BYTE FAR *c, WORD k);

// Zero-fills a buffer that held a typed or encoded password.
void WipePassword(LPSTR buffer, int size);

// The password prompt (template 2001) and its invalid-password notice (2002).
extern BOOL InvalidNoticeUp;
extern BOOL InvalidNoticeDismissed;
EXPORT BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
EXPORT BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The change-password dialog (template 2000).
extern char StoredPassword[PASSWORD_BUFFER_SIZE];
extern BOOL HelpStarted;
EXPORT BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
