// The pages of the study material: the tile list on tsList.
#include "uListTiles.h"
#include "uMain.h"

void TfrmMain::PrepareMaterialPages() {
    listPage = new TListPage(tsList);
}
