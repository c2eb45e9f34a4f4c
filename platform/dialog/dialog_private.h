// What the dialog manager's files share: the modal runner that DialogBox and
// MessageBox use, and the focus helpers of the keyboard rules.
#pragma once

#include <vector>

#include "system/resource.h"
#include "windows.h"

namespace plat::dlg {

// The platform's own dialog class, used when a template names none.
inline constexpr char kDialogClass[] = "#32770";

// Creates the box from a parsed template, runs its modal loop with the given
// message-filter code until EndDialog, destroys it and returns the EndDialog
// value; -1 when the box cannot be created.
int RunModal(HINSTANCE inst, const res::DialogTemplate &tmpl, HWND owner, DLGPROC proc, LPARAM param, int filterCode);

inline DWORD StyleOf(HWND wnd) { return (DWORD)GetWindowLong(wnd, GWL_STYLE); }
// Visible and enabled by its own style bits, so that the controls of a box
// not yet shown count as visible.
inline bool Usable(HWND ctl) { return (StyleOf(ctl) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The dialog's controls in template (tab) order.
std::vector<HWND> Controls(HWND dlg);
// The control of dlg that is wnd or holds it; 0 when wnd lies outside dlg.
HWND ControlOf(HWND dlg, HWND wnd);
// WM_GETDLGCODE of a control; msg is the message being looked at, if any.
UINT DialogCode(HWND ctl, const MSG *msg = nullptr);
// The next control of the group of ctl in the given direction (wrapping),
// skipping hidden and disabled controls and, when focusable, those that take
// no focus (static texts, group boxes). ctl itself when there is no other.
HWND NextInGroup(HWND dlg, HWND ctl, bool previous, bool focusable);
// Puts the focus on a control as the dialog manager does: an edit field gets
// all its text selected, and the default-button look follows the focus.
void FocusControl(HWND dlg, HWND ctl);
// Gives the default-button look to the focused push button, or else to the
// DEFID button, and takes it from every other button. Does nothing when
// neither the focus nor the DEFID changed since the last call, unless forced.
void SyncDefaultLook(HWND dlg, bool force = false);

}  // namespace plat::dlg
