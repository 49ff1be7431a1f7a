// A GUI program that does nothing: it carries the same packaging as
// talvo-desktop.exe, so the packaging is tested on its own.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return 0;
}
