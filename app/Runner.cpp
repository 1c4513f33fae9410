#include "Runner.h"
namespace aero::app { int runMain(int, char**) { return 0; } }
