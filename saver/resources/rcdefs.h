/* The Win16 constants that the resource script names, with the values of
   platform/windows.h, which windres cannot read (it is C++). Plain
   #defines without suffixes, so that windres reads them. */
#ifndef WUBRIX_RCDEFS_H
#define WUBRIX_RCDEFS_H

#define IDOK 1
#define IDCANCEL 2

#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_VISIBLE 0x10000000
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_SYSMENU 0x00080000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000

#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80

#define BS_PUSHBUTTON 0x00
#define BS_DEFPUSHBUTTON 0x01
#define BS_AUTOCHECKBOX 0x03
#define BS_GROUPBOX 0x07
#define BS_AUTORADIOBUTTON 0x09

#define ES_LEFT 0x0000
#define ES_PASSWORD 0x0020

#define SS_LEFT 0x00
#define SS_CENTER 0x01
#define SS_ICON 0x03

/* The predefined control classes by ordinal, as the templates store them. */
#define CLASS_BUTTON 0x80
#define CLASS_EDIT 0x81
#define CLASS_STATIC 0x82

#endif
