// The one application object of a program built on the template; linked into the program as an
// object of its own, like the entry point.
#include "simple_app.h"

CSIMPLEApp theApp;
