// The Windows entry point: runs the program; its arguments are not used and it returns 0.
#include <windows.h>

#include "app/Kestrix.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return kestrix::RunKestrix(); }
