#include "uProc.h"

TDriverInfoRecord TDriverInfo;
TURLInfoRecord TURLInfo;
