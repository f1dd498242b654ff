/*
 * Hands the command line to AppStartup::Main and returns its exit code.
 */
#include "shell/AppStartup.h"

int main(int argc, char** argv)
{
    return AppStartup::Main(argc, argv);
}
