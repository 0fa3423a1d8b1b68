// A media pack: its embedded table behind one loader export, named by KV_PACK_EXPORT.
#include "PackLoader.h"

KV_PACK_LOADER(KV_PACK_EXPORT)
