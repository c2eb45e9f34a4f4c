// Drawing: device contexts, the stock objects, brushes, pens, fonts,
// bitmaps, text output and the system colours.
#pragma once

#include "windef.h"

// ---- GDI ---------------------------------------------------------------
#define SRCCOPY 0x00CC0020L
#define PATCOPY 0x00F00021L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L
#define DSTINVERT 0x00550009L

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13

#define TRANSPARENT 1
#define OPAQUE 2

#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

#define FW_NORMAL 400
#define FW_BOLD 700

HDC GetDC(HWND wnd);
int ReleaseDC(HWND wnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 LPCSTR face);
HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy);
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop);
int FillRect(HDC h, LPCRECT rect, HBRUSH brush);
int FrameRect(HDC h, LPCRECT rect, HBRUSH brush);
void InvertRect(HDC h, LPCRECT rect);
void DrawFocusRect(HDC h, LPCRECT rect);
BOOL Rectangle(HDC h, int left, int top, int right, int bottom);
DWORD MoveTo(HDC h, int x, int y);
BOOL LineTo(HDC h, int x, int y);
COLORREF SetPixel(HDC h, int x, int y, COLORREF color);
COLORREF GetPixel(HDC h, int x, int y);
COLORREF SetTextColor(HDC h, COLORREF color);
int SetBkMode(HDC h, int mode);
BOOL TextOut(HDC h, int x, int y, LPCSTR text, int count);
int DrawText(HDC h, LPCSTR text, int count, LPRECT rect, UINT format);
DWORD GetTextExtent(HDC h, LPCSTR text, int count);
BOOL GetTextMetrics(HDC h, TEXTMETRIC FAR *tm);
BOOL DrawIcon(HDC h, int x, int y, HICON icon);
COLORREF GetSysColor(int index);
int IntersectClipRect(HDC h, int left, int top, int right, int bottom);
