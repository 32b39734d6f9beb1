/*
 * Swaps HOME to a fresh temporary directory while the object lives, then restores the earlier
 * value.
 */
#include "tests/support/temphome.h"

TempHome::TempHome() : previousHome(qgetenv("HOME"))
{
    qputenv("HOME", dir.path().toUtf8());
}

TempHome::~TempHome()
{
    qputenv("HOME", previousHome);
}
