/*
 * Process entry point: passes both arguments to VuvuvadazMain and returns its result.
 */
#include "Vuvuvadaz/CProjMfcApp.h"

int main(int argc, char** argv)
{
    return VuvuvadazMain(argc, argv);
}
