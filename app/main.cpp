/*
 * Hands the arguments to runMain and returns its exit code.
 */
#include "Runner.h"

int main(int argc, char** argv) { return aero::app::runMain(argc, argv); }
