#pragma once
namespace aero::app { int runMain(int argc, char** argv); }
