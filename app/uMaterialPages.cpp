// The pages of the study material: the tile list on tsList and the topic page on tsShowImage.
#include "uListTiles.h"
#include "uMain.h"
#include "uStudyMaterial.h"

void TfrmMain::PrepareMaterialPages() {
    listPage = new TListPage(tsList);
    materialPage = new TMaterialPage(tsShowImage, pcMain, listPage);
}

void TfrmMain::ListMaterialTopics(const QString& firstName) {
    materialPage->ListMaterialTopics(firstName);
}

void TfrmMain::FreeImageCells() {
    materialPage->FreeImageCells();
}
