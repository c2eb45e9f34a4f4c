/* Numbers shared by the resource script and the code: texts, dialog
   templates and their controls. Plain #defines, so that windres reads it. */
#ifndef WUBRIX_IDS_H
#define WUBRIX_IDS_H

#define IDS_PWPROTECTED 1000
#define IDS_INIFILE 1001
#define IDS_PASSWORDSECTION 1002
#define IDS_PASSWORDKEY 1003
#define IDS_PASSWORDMISMATCH 1004
#define IDS_CHANGEPASSWORD 1005
#define IDS_OLDPASSWORDWRONG 1006
#define IDS_SAVERSECTION 1007
#define IDS_NOHELP 1008
#define IDS_HELPFILE 1009

#define DLG_CHANGEPASSWORD 2000
#define DLG_GETPASSWORD 2001
#define DLG_INVALIDPASSWORD 2002
#define DLG_CONFIGURE 2003

/* Configuration dialog */
#define IDC_PWPROTECTED 108
#define IDC_SETPASSWORD 109
#define IDC_BASS 1001
#define IDC_DRUMS 1002
#define IDC_GUITAR 1003
#define IDC_KEYBOARD 1004
#define IDC_NAMES 1005
#define IDC_WUBRIX 1006
#define IDC_FAST 1007
#define IDC_KINDAFAST 1008
#define IDC_NOTVERYFAST 1009

/* Password prompt and invalid-password notice */
#define IDC_PASSWORDLABEL 103
#define IDC_PASSWORDEDIT 107
#define IDC_ICON 108

/* Change-password dialog */
#define IDC_OLDLABEL 100
#define IDC_NEWLABEL 101
#define IDC_RETYPELABEL 102
#define IDC_OLDEDIT 104
#define IDC_NEWEDIT 105
#define IDC_RETYPEEDIT 106
#define IDC_HELP 109

#define HELP_PASSWORD_CONTEXT 9000

#endif
