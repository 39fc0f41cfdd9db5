// The program entry of applications built on the framework stand-in. Only programs linked with
// -municode pull this in; test programs with a main of their own never do.
#include "mfc_app.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return AfxWinMain(instance, showCommand);
}
