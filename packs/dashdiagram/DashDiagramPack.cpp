// DashDiagramPack: the dashboard diagram picture DASHDIAGRAM1, handed out through the pack loader.
// The library exports this one function and does no work when it is loaded or unloaded.
#include "PackLoader.h"

KV_PACK_LOADER(LoadDashDiagramPack)
