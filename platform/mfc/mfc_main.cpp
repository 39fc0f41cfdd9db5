// The program entry of applications built on the framework stand-in, linked into programs as an
// object of its own (pl_mfc_main); test programs with a main of their own leave it out.
#include "mfc_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return AfxWinMain(instance, showCommand);
}
